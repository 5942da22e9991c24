/*
 * Runs calls from worker threads on one serving thread. HandOver queues a pointer to a Pending
 * record on the worker's stack and blocks on ran_ until the serving thread has run the call and
 * set done, while handedOver_ is what wakes the serving thread.
 */
#include "classlib/HandedOverCalls.h"

void HandedOverCalls::HandOver(const std::function<void()>& call,
                               const std::function<void()>& queued) {
  // A queue entry pointing into this stack frame stays valid because this function returns only
  // after done is set.
  Pending pending{&call, nullptr, false};
  {
    std::lock_guard<std::mutex> lock(mutex_);
    queue_.push_back(&pending);
  }
  handedOver_.notify_all();
  if (queued) queued();
  std::unique_lock<std::mutex> lock(mutex_);
  ran_.wait(lock, [&pending] { return pending.done; });
  if (pending.exception) std::rethrow_exception(pending.exception);
}

void HandedOverCalls::RunLocked(std::unique_lock<std::mutex>& lock) {
  while (!queue_.empty()) {
    Pending* pending = queue_.front();
    queue_.pop_front();
    lock.unlock();
    try {
      (*pending->call)();
    } catch (...) {
      pending->exception = std::current_exception();
    }
    lock.lock();
    pending->done = true;
    ran_.notify_all();
  }
}

void HandedOverCalls::RunPending() {
  std::unique_lock<std::mutex> lock(mutex_);
  RunLocked(lock);
}

void HandedOverCalls::ServeFor(std::chrono::milliseconds timeout) {
  std::unique_lock<std::mutex> lock(mutex_);
  handedOver_.wait_for(lock, timeout, [this] { return !queue_.empty(); });
  RunLocked(lock);
}

void HandedOverCalls::ServeUntil(const std::function<bool()>& done) {
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    if (!queue_.empty()) {
      RunLocked(lock);
    } else if (done()) {
      return;
    } else {
      handedOver_.wait(lock);
    }
  }
}

void HandedOverCalls::Wake() {
  { std::lock_guard<std::mutex> lock(mutex_); }
  handedOver_.notify_all();
}
