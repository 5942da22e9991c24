// What a thread waits for may stop being wanted (a download that is aborted). The thread sets a
// check for as long as it works; the platform's long waits (on a print scheduler, a pause) look at
// it while they wait and give up as soon as it says so, rather than at the end of their time limit.
// Whoever changes what a check reads calls AbortChecksChanged(), so that a pause looks again at
// once instead of at its end.
#pragma once

#include <chrono>
#include <functional>

namespace platform {

// The calling thread's check while the object lives; the one before comes back after it.
class ScopedAbortCheck {
 public:
  explicit ScopedAbortCheck(std::function<bool()> aborted);
  ~ScopedAbortCheck();
  ScopedAbortCheck(const ScopedAbortCheck&) = delete;
  ScopedAbortCheck& operator=(const ScopedAbortCheck&) = delete;

 private:
  std::function<bool()> previous_;
};

// Whether the calling thread's check says that its work is aborted (false without a check).
bool AbortRequested();

// Pauses the calling thread for `time`, or until its check says that its work is aborted; true
// when the whole time has passed.
bool PauseUnlessAborted(std::chrono::milliseconds time);

// Wakes every pause, so that it looks at its thread's check again.
void AbortChecksChanged();

}  // namespace platform
