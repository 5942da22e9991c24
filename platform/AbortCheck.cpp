#include "platform/AbortCheck.h"

#include <condition_variable>
#include <mutex>
#include <utility>

namespace platform {

namespace {

thread_local std::function<bool()> threadCheck;

// Pauses wait here; a change of any check wakes them all, and each looks at its own.
struct Pauses {
  std::mutex mutex;
  std::condition_variable changed;
};

Pauses& AllPauses() {
  static Pauses* pauses = new Pauses;  // never destroyed: a thread may pause while the process ends
  return *pauses;
}

}  // namespace

ScopedAbortCheck::ScopedAbortCheck(std::function<bool()> aborted)
    : previous_(std::exchange(threadCheck, std::move(aborted))) {}

ScopedAbortCheck::~ScopedAbortCheck() { threadCheck = std::move(previous_); }

bool AbortRequested() { return threadCheck && threadCheck(); }

bool PauseUnlessAborted(std::chrono::milliseconds time) {
  Pauses& pauses = AllPauses();
  std::unique_lock<std::mutex> lock(pauses.mutex);
  return !pauses.changed.wait_for(lock, time, [] { return AbortRequested(); });
}

void AbortChecksChanged() {
  Pauses& pauses = AllPauses();
  // Taking the lock orders the change before a pause's next look: no wake-up is lost between a
  // pause's look and its wait.
  { std::lock_guard<std::mutex> lock(pauses.mutex); }
  pauses.changed.notify_all();
}

}  // namespace platform
