// The UI thread of a Qt program as workers reach it through TThread::Synchronize.
//
// A handed-over call waits in a queue of its own; a queued event tells the Qt event loop (or a
// modal dialog's loop) to run the queue, and the worker waits until its call has run. The queue
// is also run by WaitFor on the UI thread (ServeUntil), so a worker that is blocked inside
// Synchronize still ends when the program waits for it on the way out, after the event loop has
// stopped.
#pragma once

#include <QObject>
#include <thread>

#include "classlib/HandedOverCalls.h"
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
  const std::thread::id uiThread_;
  QObject eventTarget_;  // lives on the UI thread: queued events for it run there
  HandedOverCalls calls_;
};
