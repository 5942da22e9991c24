// The UI thread of qzutil: the main thread, which serves the calls a download worker hands over
// through TThread::Synchronize while it waits for the download, as the window's event loop
// serves them in KESTRUP.
#pragma once

#include <chrono>
#include <thread>

#include "classlib/HandedOverCalls.h"
#include "classlib/TThread.h"
#include "platform/ServiceSlot.h"

namespace cli {

class TerminalDispatcher : public TThreadDispatcher {
 public:
  // Made on the main thread, which it serves; installed as TThread's dispatcher while it lives.
  TerminalDispatcher();
  TerminalDispatcher(const TerminalDispatcher&) = delete;
  TerminalDispatcher& operator=(const TerminalDispatcher&) = delete;

  void Invoke(const std::function<void()>& call) override;
  bool IsDispatchThread() const override;
  void ServeUntil(const std::function<bool()>& done) override;
  void Wake() override;

  // Runs the calls handed over, waiting up to `timeout` for the first.
  void Serve(std::chrono::milliseconds timeout);

 private:
  const std::thread::id mainThread_;
  HandedOverCalls calls_;
  const platform::ScopedServiceReplacement<TThreadDispatcher> installed_;
};

}  // namespace cli
