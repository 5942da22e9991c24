// Ctrl-C for qzutil: SIGINT (and SIGTERM) set a flag instead of ending the process, so that a
// download is aborted the way the progress dialog's abort button aborts it and every temporary
// file is removed on the way out.
#pragma once

#include <signal.h>

namespace cli {

// From now on SIGINT and SIGTERM only set the flag.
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
