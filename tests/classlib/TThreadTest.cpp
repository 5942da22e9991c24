/*
 * Checks TThread. A worker stays idle until Resume. It hands its Synchronize calls and its
 * terminate handler to the dispatcher in ThreadDispatcherSlot, runs them inline when there is no
 * dispatcher, and keeps an exception that escapes Execute. It also follows a dispatcher that is
 * replaced while it runs. UiThread acts as the dispatcher with a queue served by its own thread;
 * RecordingThread and SteppingThread record which thread ran each call.
 */
#include "classlib/TThread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <vector>

namespace {

// A stand-in for the UI thread: runs handed-over calls one at a time on a thread of its own.
class UiThread : public TThreadDispatcher {
 public:
  // thread_ is the last member, so the mutex, queue and stop flag are built before Loop starts
  // using them.
  UiThread() : thread_([this] { Loop(); }) {}
  ~UiThread() override {
    // Stopping goes through the queue, so calls posted earlier run first, and stop_ is only
    // touched on the loop thread.
    Post([this] { stop_ = true; });
    thread_.join();
  }
  // Blocks the caller until the call has run on the loop thread. done is set and checked under
  // doneMutex, so a notify sent before the wait begins is not lost.
  void Invoke(const std::function<void()>& call) override {
    std::mutex doneMutex;
    std::condition_variable doneSignal;
    bool done = false;
    Post([&] {
      call();
      std::lock_guard<std::mutex> lock(doneMutex);
      done = true;
      doneSignal.notify_one();
    });
    std::unique_lock<std::mutex> lock(doneMutex);
    doneSignal.wait(lock, [&] { return done; });
  }
  std::thread::id Id() const { return thread_.get_id(); }

 private:
  void Post(std::function<void()> call) {
    std::lock_guard<std::mutex> lock(mutex_);
    queue_.push_back(std::move(call));
    signal_.notify_one();
  }
  void Loop() {
    while (!stop_) {
      std::function<void()> call;
      {
        std::unique_lock<std::mutex> lock(mutex_);
        // The loop sleeps until something is queued, then runs the call outside the lock so that
        // the call can post again.
        signal_.wait(lock, [this] { return !queue_.empty(); });
        call = std::move(queue_.front());
        queue_.pop_front();
      }
      call();
    }
  }
  std::mutex mutex_;
  std::condition_variable signal_;
  std::deque<std::function<void()>> queue_;
  bool stop_ = false;
  std::thread thread_;
};

class RecordingThread : public TThread {
 public:
  // Waits before the derived members used by Execute are destroyed.
  ~RecordingThread() override { WaitFor(); }
  std::vector<std::string> events;
  std::thread::id executeThread, synchronizedThread;
  std::atomic<bool> synchronized{false};  // what the test waits for, set after the call ran

 protected:
  void Execute() override {
    executeThread = std::this_thread::get_id();
    Synchronize([this] {
      synchronizedThread = std::this_thread::get_id();
      events.push_back("synchronized");
    });
    // This flag is set after Synchronize returns, so once the test sees it the "synchronized"
    // event is already recorded.
    synchronized.store(true);
    while (!Terminated()) std::this_thread::yield();
    events.push_back("terminated seen");
  }
};

// Hands one call over each time the test asks, and tells on which thread it ran.
class SteppingThread : public TThread {
 public:
  // Ask wakes Execute from its wait; because Terminate came first, Execute returns, and WaitFor
  // can then finish.
  ~SteppingThread() override {
    Terminate();
    Ask();
    WaitFor();
  }
  // answered_ is read before asking, so Step waits for the answer to this request and not to an
  // earlier one.
  std::thread::id Step() {
    std::unique_lock<std::mutex> lock(mutex_);
    const int before = answered_;
    lock.unlock();
    Ask();
    lock.lock();
    signal_.wait(lock, [&] { return answered_ > before; });
    return ranOn_;
  }

 protected:
  void Execute() override {
    for (;;) {
      {
        std::unique_lock<std::mutex> lock(mutex_);
        // A request is pending while asked_ is greater than answered_.
        signal_.wait(lock, [this] { return asked_ > answered_; });
      }
      // Termination is checked after waking, so the destructor's Ask ends the loop without another
      // Synchronize.
      if (Terminated()) return;
      std::thread::id ranOn;
      Synchronize([&ranOn] { ranOn = std::this_thread::get_id(); });
      std::lock_guard<std::mutex> lock(mutex_);
      ranOn_ = ranOn;
      ++answered_;
      signal_.notify_all();
    }
  }

 private:
  void Ask() {
    std::lock_guard<std::mutex> lock(mutex_);
    ++asked_;
    signal_.notify_all();
  }

  std::mutex mutex_;
  std::condition_variable signal_;
  int asked_ = 0;
  int answered_ = 0;
  std::thread::id ranOn_;
};

TEST(TThread, RunsSuspendedUntilResumedAndHandsCallsToTheUiThread) {
  UiThread ui;
  platform::ScopedServiceReplacement uiInPlace(ThreadDispatcherSlot(), ui);
  RecordingThread thread;
  std::thread::id handlerThread;
  // The handler is recorded last in events and runs on the dispatcher's thread, after Execute has
  // returned.
  thread.SetOnTerminate([&] {
    handlerThread = std::this_thread::get_id();
    thread.events.push_back("handler");
  });
  EXPECT_TRUE(thread.events.empty());
  thread.Resume();
  while (!thread.synchronized.load()) std::this_thread::yield();
  // The worker's yield loop ends only once Terminate has been called.
  thread.Terminate();
  thread.WaitFor();
  EXPECT_TRUE(thread.Finished());
  EXPECT_EQ(thread.events,
            (std::vector<std::string>{"synchronized", "terminated seen", "handler"}));
  EXPECT_NE(thread.executeThread, std::this_thread::get_id());
  EXPECT_EQ(thread.synchronizedThread, ui.Id());
  EXPECT_EQ(handlerThread, ui.Id());
}

// A running worker reads the slot at every call it hands over: a dispatcher put in place inside
// another one serves it for the inner scope only, and the outer one serves it again afterwards.
TEST(TThread, AnInnerDispatcherHandsTheWorkerBackToTheOuterOne) {
  UiThread outer;
  platform::ScopedServiceReplacement outerInPlace(ThreadDispatcherSlot(), outer);
  SteppingThread worker;
  worker.Resume();
  EXPECT_EQ(worker.Step(), outer.Id());
  {
    UiThread inner;
    platform::ScopedServiceReplacement innerInPlace(ThreadDispatcherSlot(), inner);
    EXPECT_EQ(worker.Step(), inner.Id());
  }
  EXPECT_EQ(worker.Step(), outer.Id());
}

TEST(TThread, WithoutADispatcherCallsRunInline) {
  RecordingThread thread;
  // Terminate comes before Resume, so Execute runs once, its yield loop ends at once, and
  // Synchronize runs on the worker itself.
  thread.Terminate();
  thread.Resume();
  thread.WaitFor();
  EXPECT_EQ(thread.synchronizedThread, thread.executeThread);
}

TEST(TThread, AnEscapingExceptionIsKept) {
  struct Throwing : TThread {
    ~Throwing() override { WaitFor(); }
    void Execute() override { throw std::runtime_error("boom"); }
  } thread;
  bool handlerRan = false;
  thread.SetOnTerminate([&] { handlerRan = true; });
  thread.Resume();
  thread.WaitFor();
  EXPECT_TRUE(handlerRan);
  // The exception thrown by Execute is kept, and the terminate handler still runs.
  EXPECT_TRUE(thread.FatalException() != nullptr);
}

TEST(TThread, NeverStartedThreadEndsAtOnce) {
  RecordingThread thread;
  thread.WaitFor();
  // A thread that was never resumed never finishes, and WaitFor returns at once.
  EXPECT_FALSE(thread.Finished());
}

}  // namespace
