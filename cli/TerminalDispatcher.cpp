/*
 * Serves handed-over calls on the thread that built it. Invoke runs a call at once on that thread;
 * from any other thread it passes the call to HandedOverCalls, which Serve and ServeUntil drain.
 */
#include "cli/TerminalDispatcher.h"

namespace cli {
namespace {
// The longest ServeUntil waits before it checks done() again.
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
  calls_.HandOver(call);
}

void TerminalDispatcher::Serve(std::chrono::milliseconds timeout) { calls_.ServeFor(timeout); }

// Looks again every little while: `done` is seen without a Wake.
void TerminalDispatcher::ServeUntil(const std::function<bool()>& done) {
  while (!done()) Serve(kLookAgain);
}

void TerminalDispatcher::Wake() { calls_.Wake(); }

}  // namespace cli
