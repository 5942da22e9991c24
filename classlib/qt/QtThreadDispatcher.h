// The UI thread of a Qt program as workers reach it through TThread::Synchronize.
//
// A handed-over call waits in a queue of its own; a queued event tells the Qt event loop (or a
// modal dialog's loop) to run the queue, and the worker waits until its call has run. The queue
// is also run by WaitFor on the UI thread (ServeUntil), so a worker that is blocked inside
// Synchronize still ends when the program waits for it on the way out, after the event loop has
// stopped. An exception thrown by a call is carried back to the worker that handed it over.
#pragma once

#include <QObject>
#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <thread>

#include "classlib/TThread.h"

class QtThreadDispatcher : public TThreadDispatcher {
 public:
  // Made on the UI thread, which it serves; the program puts it in ThreadDispatcherSlot().
  QtThreadDispatcher();
  ~QtThreadDispatcher() override;
  QtThreadDispatcher(const QtThreadDispatcher&) = delete;
  QtThreadDispatcher& operator=(const QtThreadDispatcher&) = delete;

  void Invoke(const std::function<void()>& call) override;
  bool IsDispatchThread() const override;
  void ServeUntil(const std::function<bool()>& done) override;
  void Wake() override;

 private:
  struct Pending {
    const std::function<void()>* call;
    std::exception_ptr exception;
    bool done = false;
  };

  // Runs every call in the queue, one at a time, without holding the lock.
  void RunPending();

  const std::thread::id uiThread_;
  QObject eventTarget_;  // lives on the UI thread: queued events for it run there
  std::mutex mutex_;
  std::condition_variable handedOver_;  // the UI thread waits here in ServeUntil
  std::condition_variable ran_;         // workers wait here for their calls
  std::deque<Pending*> queue_;
};
