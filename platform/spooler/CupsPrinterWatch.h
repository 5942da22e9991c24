// Tells the programs of the root when the scheduler's printers change: queues added, changed or
// removed, a new default. It holds an IPP subscription to the scheduler's printer events, read
// (ippget) every kPollInterval, and broadcasts each batch of events as a settings change
// (SettingsChange.h), as the original platform sent WM_WININICHANGE. Where the scheduler takes no
// subscription, it compares the printers' facts at the same interval instead. The subscription
// has a short lease that the watch renews, so one left behind by a process that died expires.
// Every watch is stopped when the process exits, before the state its thread uses is torn down;
// a stop cuts short what the thread waits for on the scheduler, as an abort does (AbortCheck.h).
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace platform {

class CupsPrinterWatch {
 public:
  static constexpr std::chrono::milliseconds kPollInterval{1000};

  CupsPrinterWatch();
  ~CupsPrinterWatch();
  CupsPrinterWatch(const CupsPrinterWatch&) = delete;
  CupsPrinterWatch& operator=(const CupsPrinterWatch&) = delete;

 private:
  void Stop();
  static void StopAll();
  void Run();
  // Waits one interval; false once the watch is stopping.
  bool Wait();

  std::mutex mutex_;
  std::condition_variable wake_;
  std::atomic<bool> stopping_{false};  // also read by the thread's waits on the scheduler
  bool stopped_ = false;
  std::thread thread_;
};

}  // namespace platform
