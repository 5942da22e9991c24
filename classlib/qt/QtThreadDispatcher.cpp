/*
 * Runs workers' calls on the thread that built it. Off that thread, Invoke hands the call to
 * calls_, whose hook posts a queued call on eventTarget_, and that call runs the pending calls in
 * the UI loop.
 */
#include "classlib/qt/QtThreadDispatcher.h"

#include <QMetaObject>

QtThreadDispatcher::QtThreadDispatcher() : uiThread_(std::this_thread::get_id()) {}

QtThreadDispatcher::~QtThreadDispatcher() = default;

bool QtThreadDispatcher::IsDispatchThread() const {
  return std::this_thread::get_id() == uiThread_;
}

void QtThreadDispatcher::Invoke(const std::function<void()>& call) {
  // A call from the UI thread runs at once, since queuing it and waiting for it would never
  // return.
  if (IsDispatchThread()) {
    call();
    return;
  }
  calls_.HandOver(call, [this] {
    QMetaObject::invokeMethod(
        &eventTarget_, [this] { calls_.RunPending(); }, Qt::QueuedConnection);
  });
}

void QtThreadDispatcher::ServeUntil(const std::function<bool()>& done) { calls_.ServeUntil(done); }

void QtThreadDispatcher::Wake() { calls_.Wake(); }
