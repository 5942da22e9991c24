// The stored state of the "Spooler" service: spool/services.ini, section [Spooler], key State.
// Every process's spooler reads it, so a stop made by an installer is seen by all of them.
#pragma once

#include <cstdint>

namespace platform {

// 1 stopped, 2 start pending, 3 stop pending, 4 running; a missing or unreadable key is running.
uint32_t ReadSpoolerServiceState();
bool WriteSpoolerServiceState(uint32_t state);

}  // namespace platform
