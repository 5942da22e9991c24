#include "classlib/TThread.h"

namespace {
std::atomic<TThreadDispatcher*> dispatcher{nullptr};
}

TThread::~TThread() { WaitFor(); }

void TThread::SetDispatcher(TThreadDispatcher* replacement) { dispatcher.store(replacement); }

void TThread::Resume() {
  std::lock_guard<std::mutex> lock(joinMutex_);
  if (thread_.joinable() || Finished()) return;
  started_.store(true, std::memory_order_release);
  thread_ = std::thread(&TThread::Run, this);
}

void TThread::WaitFor() {
  // Served outside the join lock: a call run meanwhile may itself wait for this thread.
  TThreadDispatcher* ui = dispatcher.load();
  if (ui != nullptr && started_.load(std::memory_order_acquire) && ui->IsDispatchThread()) {
    ui->ServeUntil([this] { return Finished(); });
  }
  std::lock_guard<std::mutex> lock(joinMutex_);
  if (thread_.joinable() && thread_.get_id() != std::this_thread::get_id()) thread_.join();
}

void TThread::Synchronize(const std::function<void()>& call) {
  if (TThreadDispatcher* ui = dispatcher.load()) {
    ui->Invoke(call);
  } else {
    call();
  }
}

void TThread::Run() {
  try {
    Execute();
  } catch (...) {
    fatalException_ = std::current_exception();
  }
  if (onTerminate_) Synchronize(onTerminate_);
  finished_.store(true, std::memory_order_release);
  if (TThreadDispatcher* ui = dispatcher.load()) ui->Wake();
}
