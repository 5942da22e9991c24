// Stopping and starting the spooler service around the copy of driver files, and waiting until
// the service has reached the state asked for, made no further progress, or run out of time.
//
// Chosen here: a start that the service manager refuses counts as success
// only when the service is already running (1056); any other refusal is returned, so that a
// spooler that did not come back is reported as such; and a service that ends a stop or start
// in another state is reported with the last error, or 1053 when no error was left behind.
#pragma once

#include <cstdint>

#include "platform/services/ServiceManager.h"

namespace setuplib {

inline constexpr uint32_t kSpoolerStop = 0;
inline constexpr uint32_t kSpoolerStart = 1;
inline constexpr uint32_t kWaitForever = 0xFFFFFFFF;
inline constexpr uint32_t kSpoolerWaitLimit = 60000;

// Stops (0) or starts (1) the "Spooler" service; an error number, 0 for success.
uint32_t SpoolerControl(uint32_t operation);
uint32_t StopSpooler(platform::ServiceHandle service);
uint32_t StartSpooler(platform::ServiceHandle service);
// Non-zero when the wanted state was reached or the time ran out (last error 1460); 0 when a
// query failed or the service made no progress. `status` receives the last status read.
uint32_t WaitServiceState(platform::ServiceHandle service, uint32_t wantedState,
                          platform::ServiceStatus* status, uint32_t timeout);

}  // namespace setuplib
