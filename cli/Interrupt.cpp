/*
 * Turns SIGINT and SIGTERM into a flag that commands poll, and lets a thread block both signals
 * while it starts workers.
 */
#include "cli/Interrupt.h"

#include <signal.h>

#include <atomic>

#include "platform/TemporaryFiles.h"

namespace cli {
namespace {

std::atomic<bool> interrupted{false};
static_assert(std::atomic<bool>::is_always_lock_free);

void OnInterrupt(int signal) {
  // exchange returns the previous value, so the first signal only sets the flag; a second one
  // restores the default action and raises the signal again, which ends the process.
  if (!interrupted.exchange(true)) return;
  platform::RemoveHeldTemporaryFiles();  // nobody is left to delete them
  ::signal(signal, SIG_DFL);
  ::raise(signal);
}

}  // namespace

void CatchInterrupts() {
  struct sigaction action {};
  action.sa_handler = OnInterrupt;
  action.sa_flags = SA_RESTART;
  sigemptyset(&action.sa_mask);
  ::sigaction(SIGINT, &action, nullptr);
  ::sigaction(SIGTERM, &action, nullptr);
}

bool Interrupted() { return interrupted.load(); }

InterruptsHeldBack::InterruptsHeldBack() {
  sigset_t held;
  sigemptyset(&held);
  sigaddset(&held, SIGINT);
  sigaddset(&held, SIGTERM);
  ::pthread_sigmask(SIG_BLOCK, &held, &previous_);
}

InterruptsHeldBack::~InterruptsHeldBack() { ::pthread_sigmask(SIG_SETMASK, &previous_, nullptr); }

}  // namespace cli
