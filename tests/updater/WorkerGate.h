// Holds a worker thread at a point of the test's choosing: the worker calls Pass(), which blocks
// until the test opens the gate; the test waits (serving the UI thread) until the worker is there.
#pragma once

#include <QtTest>
#include <atomic>
#include <condition_variable>
#include <mutex>

namespace testsupport {

class WorkerGate {
 public:
  ~WorkerGate() { Open(); }

  // On the worker: stops here until the gate is opened (at once when it is open).
  void Pass() {
    std::unique_lock<std::mutex> lock(mutex_);
    reached_ = true;
    opened_.wait(lock, [this] { return open_; });
  }
  // On the UI thread: runs the event loop until a worker waits at the gate.
  bool WaitUntilReached() {
    return QTest::qWaitFor([this] {
      std::lock_guard<std::mutex> lock(mutex_);
      return reached_;
    });
  }
  void Open() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      open_ = true;
    }
    opened_.notify_all();
  }

 private:
  std::mutex mutex_;
  std::condition_variable opened_;
  bool reached_ = false;
  bool open_ = false;
};

}  // namespace testsupport
