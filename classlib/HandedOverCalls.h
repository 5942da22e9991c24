// Calls that worker threads hand to one serving thread (the UI thread of a program), each worker
// waiting until its call has run there. A handed-over call waits in a queue; the serving thread
// runs the queue when its event loop is told to, or while it waits for something else. An
// exception thrown by a call is carried back to the worker that handed it over.
#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <exception>
#include <functional>
#include <mutex>

class HandedOverCalls {
 public:
  // On a worker: queues the call, runs `queued` (which tells the serving thread's event loop,
  // say) and waits until the call has run; rethrows what it threw.
  void HandOver(const std::function<void()>& call, const std::function<void()>& queued = {});

  // On the serving thread: runs every call in the queue, one at a time, without the lock held.
  void RunPending();
  // On the serving thread: waits up to `timeout` for a call (or Wake), then runs the queue.
  void ServeFor(std::chrono::milliseconds timeout);
  // On the serving thread: runs calls until `done` holds, looking again at each call and at Wake.
  void ServeUntil(const std::function<bool()>& done);
  // Makes a waiting serving thread look again.
  void Wake();

 private:
  struct Pending {
    const std::function<void()>* call;
    std::exception_ptr exception;
    bool done = false;
  };
  void RunLocked(std::unique_lock<std::mutex>& lock);

  std::mutex mutex_;
  std::condition_variable handedOver_;  // the serving thread waits here
  std::condition_variable ran_;         // workers wait here for their calls
  std::deque<Pending*> queue_;
};
