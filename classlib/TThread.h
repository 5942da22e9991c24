// The class library's worker thread.
//
// A thread is created suspended and starts at Resume(); Execute() runs on it. Terminate() only
// sets a flag that Execute polls, and wakes the platform's pauses so that one that looks at the
// flag (platform/AbortCheck.h) ends at once. Synchronize() hands a call to the UI thread and waits
// for it; after Execute returns, the termination handler runs the same way. The UI thread is
// reached through the dispatcher in ThreadDispatcherSlot(): the Qt layer puts its own there
// (classlib/qt/QtThreadDispatcher.h); the production one runs calls inline on the worker.
//
// WaitFor on the UI thread keeps serving the calls that workers hand over while it waits: a
// worker blocked inside Synchronize (or about to run its termination handler) would otherwise
// never end, and a program that waits for its worker on the way out would hang.
#pragma once

#include <atomic>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>

#include "platform/ServiceSlot.h"

// Runs a call on the UI thread and returns when it has run.
class TThreadDispatcher {
 public:
  virtual ~TThreadDispatcher() = default;
  virtual void Invoke(const std::function<void()>& call) = 0;
  // True on the thread that runs the handed-over calls.
  virtual bool IsDispatchThread() const { return false; }
  // On that thread: runs handed-over calls until `done` holds. Wake() makes it look again.
  virtual void ServeUntil(const std::function<bool()>& done) { (void)done; }
  virtual void Wake() {}
};

platform::ServiceSlot<TThreadDispatcher>& ThreadDispatcherSlot();

class TThread {
 public:
  TThread() = default;
  // Waits for a started thread; derived classes whose Execute uses their own members call
  // WaitFor() in their destructor.
  virtual ~TThread();
  TThread(const TThread&) = delete;
  TThread& operator=(const TThread&) = delete;

  void Resume();
  void Terminate();
  bool Terminated() const { return terminated_.load(std::memory_order_relaxed); }
  bool Finished() const { return finished_.load(std::memory_order_acquire); }
  // Blocks until Execute and the termination handler have run (at once if never started).
  void WaitFor();
  void SetOnTerminate(std::function<void()> handler) { onTerminate_ = std::move(handler); }
  // An exception that escaped Execute, kept instead of ending the process.
  std::exception_ptr FatalException() const { return fatalException_; }

 protected:
  virtual void Execute() = 0;
  void Synchronize(const std::function<void()>& call);

 private:
  void Run();

  std::thread thread_;
  std::mutex joinMutex_;
  std::atomic<bool> started_{false};
  std::atomic<bool> terminated_{false};
  std::atomic<bool> finished_{false};
  std::function<void()> onTerminate_;
  std::exception_ptr fatalException_;
};
