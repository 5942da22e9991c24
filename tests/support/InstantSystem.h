// The host system with a clock that the test drives: Sleep returns at once and advances the tick
// count by the time asked for, and a hook can act at each sleep (press abort, say). A test puts it
// in platform::SystemSlot() with a platform::ScopedServiceReplacement.
#pragma once

#include <functional>

#include "platform/System.h"

namespace testsupport {

class InstantSystem : public platform::HostSystem {
 public:
  uint32_t GetTickCount() override { return ticks; }
  void Sleep(uint32_t milliseconds) override {
    ++sleeps;
    ticks += milliseconds;
    if (onSleep) onSleep(sleeps);
  }

  uint32_t ticks = 1000;
  int sleeps = 0;
  std::function<void(int sleepNumber)> onSleep;
};

}  // namespace testsupport
