// Ctrl-C for qzutil: SIGINT (and SIGTERM) set a flag instead of ending the process, so that a
// download is aborted the way the progress dialog's abort button aborts it and every temporary
// file is removed on the way out; while the flag is set, the main thread gives up its waits on
// a print scheduler too (main.cpp). A second signal ends the process at once, for the case that
// nothing looks at the flag any more; the temporary files the process holds are removed first.
#pragma once

#include <signal.h>

namespace cli {

// From now on the first SIGINT or SIGTERM only sets the flag (main does this at start; a command
// looks at the flag where it can stop cleanly).
void CatchInterrupts();
bool Interrupted();

// While it lives, the calling thread does not take SIGINT and SIGTERM; a thread started meanwhile
// never does. Workers are started under it, so that the signal reaches the main thread and never
// breaks off a worker's write to the spooler.
class InterruptsHeldBack {
 public:
  InterruptsHeldBack();
  ~InterruptsHeldBack();
  InterruptsHeldBack(const InterruptsHeldBack&) = delete;
  InterruptsHeldBack& operator=(const InterruptsHeldBack&) = delete;

 private:
  sigset_t previous_;
};

}  // namespace cli
