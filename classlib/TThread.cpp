/*
 * Resume runs Run, and with it Execute, on a std::thread. Run keeps any exception that escapes,
 * hands the termination handler to the dispatcher, marks the thread finished and wakes the
 * dispatcher. That wake makes a WaitFor serving on the UI thread test Finished again.
 */
#include "classlib/TThread.h"

#include "platform/AbortCheck.h"

namespace {

class InlineDispatcher : public TThreadDispatcher {
 public:
  void Invoke(const std::function<void()>& call) override { call(); }
};

}  // namespace

platform::ServiceSlot<TThreadDispatcher>& ThreadDispatcherSlot() {
  // Until a dispatcher is put in the slot, Synchronize runs its call inline on the worker.
  static InlineDispatcher inlineCalls;
  static platform::ServiceSlot<TThreadDispatcher> slot(inlineCalls);
  return slot;
}

TThread::~TThread() { WaitFor(); }

void TThread::Resume() {
  std::lock_guard<std::mutex> lock(joinMutex_);
  // A second Resume, or one after the thread has finished, starts nothing.
  if (thread_.joinable() || Finished()) return;
  started_.store(true, std::memory_order_release);
  thread_ = std::thread(&TThread::Run, this);
}

void TThread::Terminate() {
  terminated_.store(true, std::memory_order_relaxed);
  platform::AbortChecksChanged();
}

void TThread::WaitFor() {
  // Served outside the join lock: a call run meanwhile may itself wait for this thread.
  TThreadDispatcher& ui = ThreadDispatcherSlot().Get();
  if (started_.load(std::memory_order_acquire) && ui.IsDispatchThread()) {
    ui.ServeUntil([this] { return Finished(); });
  }
  std::lock_guard<std::mutex> lock(joinMutex_);
  // A thread that waits for itself, as a destructor run on the worker would, skips the join,
  // because a thread cannot join itself.
  if (thread_.joinable() && thread_.get_id() != std::this_thread::get_id()) thread_.join();
}

void TThread::Synchronize(const std::function<void()>& call) {
  ThreadDispatcherSlot().Get().Invoke(call);
}

void TThread::Run() {
  try {
    Execute();
  } catch (...) {
    fatalException_ = std::current_exception();
  }
  if (onTerminate_) Synchronize(onTerminate_);
  // The flag is set only after the handler has run, so Finished and ServeUntil end only then; Wake
  // follows so the serving loop sees it.
  finished_.store(true, std::memory_order_release);
  ThreadDispatcherSlot().Get().Wake();
}
