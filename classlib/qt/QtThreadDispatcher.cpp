#include "classlib/qt/QtThreadDispatcher.h"

#include <QMetaObject>

QtThreadDispatcher::QtThreadDispatcher() : uiThread_(std::this_thread::get_id()) {}

QtThreadDispatcher::~QtThreadDispatcher() = default;

bool QtThreadDispatcher::IsDispatchThread() const {
  return std::this_thread::get_id() == uiThread_;
}

void QtThreadDispatcher::Invoke(const std::function<void()>& call) {
  if (IsDispatchThread()) {
    call();
    return;
  }
  Pending pending{&call, nullptr, false};
  {
    std::lock_guard<std::mutex> lock(mutex_);
    queue_.push_back(&pending);
  }
  handedOver_.notify_all();
  QMetaObject::invokeMethod(
      &eventTarget_, [this] { RunPending(); }, Qt::QueuedConnection);
  std::unique_lock<std::mutex> lock(mutex_);
  ran_.wait(lock, [&pending] { return pending.done; });
  if (pending.exception) std::rethrow_exception(pending.exception);
}

void QtThreadDispatcher::RunPending() {
  std::unique_lock<std::mutex> lock(mutex_);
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

void QtThreadDispatcher::ServeUntil(const std::function<bool()>& done) {
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    if (!queue_.empty()) {
      lock.unlock();
      RunPending();
      lock.lock();
    } else if (done()) {
      return;
    } else {
      handedOver_.wait(lock);
    }
  }
}

void QtThreadDispatcher::Wake() {
  { std::lock_guard<std::mutex> lock(mutex_); }
  handedOver_.notify_all();
}
