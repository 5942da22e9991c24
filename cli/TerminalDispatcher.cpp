#include "cli/TerminalDispatcher.h"

namespace cli {
namespace {
constexpr std::chrono::milliseconds kLookAgain(50);
}

TerminalDispatcher::TerminalDispatcher()
    : mainThread_(std::this_thread::get_id()), installed_(ThreadDispatcherSlot(), *this) {}

bool TerminalDispatcher::IsDispatchThread() const {
  return std::this_thread::get_id() == mainThread_;
}

void TerminalDispatcher::Invoke(const std::function<void()>& call) {
  if (IsDispatchThread()) {
    call();
    return;
  }
  Pending pending{&call, nullptr, false};
  std::unique_lock<std::mutex> lock(mutex_);
  queue_.push_back(&pending);
  handedOver_.notify_all();
  ran_.wait(lock, [&pending] { return pending.done; });
  if (pending.exception) std::rethrow_exception(pending.exception);
}

void TerminalDispatcher::RunPending(std::unique_lock<std::mutex>& lock) {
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

void TerminalDispatcher::Serve(std::chrono::milliseconds timeout) {
  std::unique_lock<std::mutex> lock(mutex_);
  handedOver_.wait_for(lock, timeout, [this] { return !queue_.empty(); });
  RunPending(lock);
}

void TerminalDispatcher::ServeUntil(const std::function<bool()>& done) {
  while (!done()) Serve(kLookAgain);
}

void TerminalDispatcher::Wake() {
  std::lock_guard<std::mutex> lock(mutex_);
  handedOver_.notify_all();
}

}  // namespace cli
