// The state of the "Spooler" service, kept in spool/services.ini, section [Spooler], key State:
// 1 stopped, 4 running; a missing file or key means running. The service manager drives it; the
// spooler refuses every call with 1722 while it is stopped.
//
// The state is read through a cache that looks at the file again at most every few
// milliseconds, so a check per call (a 64 MB job is 131072 writes) costs next to nothing. A
// change made in this process is seen at once, one made by another process within that time.
#pragma once

#include <cstdint>

namespace platform {

inline constexpr uint32_t kServiceStopped = 1;
inline constexpr uint32_t kServiceRunning = 4;

bool SpoolerServiceRunning();
// Only kServiceStopped and kServiceRunning are states; anything else fails with 87.
bool SetSpoolerServiceState(uint32_t state);

}  // namespace platform
