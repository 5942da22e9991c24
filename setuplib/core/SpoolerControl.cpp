/*
 * Stops and starts the spooler service through the service manager. SpoolerControl opens the
 * manager and the Spooler service, hands off to StopSpooler or StartSpooler, and closes both
 * handles. Each of those sends its request, waits with WaitServiceState for up to
 * kSpoolerWaitLimit, and lets FinalState judge the outcome from a fresh query. The wait's own
 * return value is never used as the answer.
 */
#include "setuplib/core/SpoolerControl.h"

#include "platform/ErrorCodes.h"
#include "platform/LastError.h"
#include "platform/System.h"

namespace setuplib {

namespace {

// The manager handle needs only connect and lock-status query rights; the service itself is opened
// with all access.
constexpr uint32_t kManagerAccess =
    platform::kScManagerConnect | platform::kScManagerQueryLockStatus;

// Queries into a cleared record; false with the last error set on failure.
bool Query(platform::ServiceHandle service, platform::ServiceStatus* status) {
  *status = platform::ServiceStatus{};
  return platform::serviceManager().QueryServiceStatus(service, status);
}

// The final word after a wait: 0 in the wanted state, else the last error, and never 0 then:
// a service that stalled without an error left behind must not read as done.
uint32_t FinalState(platform::ServiceHandle service, uint32_t wantedState) {
  platform::ServiceStatus status;
  Query(service, &status);
  if (status.currentState == wantedState) return 0;
  const uint32_t error = platform::GetLastError();
  return error != 0 ? error : platform::kErrorServiceRequestTimeout;
}

bool PastDeadline(uint32_t now, uint32_t deadline) {
  // The difference is read as signed: with deadline 0xFFFFFF00 and now wrapped to 0x10, now -
  // deadline is 0x110, which is positive, so the deadline is past.
  return static_cast<int32_t>(now - deadline) > 0;  // tick counts wrap after 49.7 days
}

}  // namespace

uint32_t SpoolerControl(uint32_t operation) {
  platform::ServiceManager& manager = platform::serviceManager();
  const platform::ServiceHandle scm = manager.OpenSCManager("", "", kManagerAccess);
  if (scm == 0) return platform::GetLastError();
  const platform::ServiceHandle service =
      manager.OpenService(scm, platform::kSpoolerServiceName, platform::kServiceAllAccess);
  if (service == 0) {
    const uint32_t error = platform::GetLastError();
    manager.CloseServiceHandle(scm);
    return error;
  }
  uint32_t result = 0;
  // An operation other than 0 or 1 does nothing and returns 0.
  if (operation == kSpoolerStop) result = StopSpooler(service);
  if (operation == kSpoolerStart) result = StartSpooler(service);
  manager.CloseServiceHandle(service);
  manager.CloseServiceHandle(scm);
  return result;
}

uint32_t StopSpooler(platform::ServiceHandle service) {
  if (service == 0) return platform::kErrorInvalidHandle;
  platform::ServiceStatus status;
  // A failed first query returns an error before any control is sent.
  if (!Query(service, &status)) return platform::GetLastError();
  if (status.currentState == platform::kServiceStopped) return 0;
  // The control's result is not checked; the state after the wait decides.
  platform::serviceManager().ControlService(service, platform::kServiceControlStop, &status);
  WaitServiceState(service, platform::kServiceStopped, &status, kSpoolerWaitLimit);
  return FinalState(service, platform::kServiceStopped);
}

uint32_t StartSpooler(platform::ServiceHandle service) {
  if (service == 0) return platform::kErrorInvalidHandle;
  platform::ServiceStatus status;
  // The query result is not checked here; the start goes ahead unless the status read says
  // running.
  Query(service, &status);
  if (status.currentState == platform::kServiceRunning) return 0;
  if (!platform::serviceManager().StartService(service, {})) {
    const uint32_t error = platform::GetLastError();
    return error == platform::kErrorServiceAlreadyRunning ? 0 : error;
  }
  WaitServiceState(service, platform::kServiceRunning, &status, kSpoolerWaitLimit);
  return FinalState(service, platform::kServiceRunning);
}

uint32_t WaitServiceState(platform::ServiceHandle service, uint32_t wantedState,
                          platform::ServiceStatus* status, uint32_t timeout) {
  platform::System& system = platform::system();
  const uint32_t deadline = system.GetTickCount() + timeout;
  bool first = true;
  uint32_t lastState = 0;
  uint32_t lastCheckPoint = 0;
  for (;;) {
    // A failed query ends the wait with 0 at once.
    if (!platform::serviceManager().QueryServiceStatus(service, status)) return 0;
    if (status->currentState == wantedState) return 1;
    if (timeout != kWaitForever && PastDeadline(system.GetTickCount(), deadline)) {
      platform::SetLastError(platform::kErrorTimeout);
      // A timeout returns 1, the same as success, but sets the last error, so callers must check
      // the state, as FinalState does.
      return 1;
    }
    // Progress means the first round, a new state or a higher check point. A service seen twice in
    // the same state at check point 3 ends the wait with 0 before the deadline.
    const bool progressed =
        first || status->currentState != lastState || status->checkPoint > lastCheckPoint;
    if (!progressed) return 0;
    lastState = status->currentState;
    lastCheckPoint = status->checkPoint;
    first = false;
    // Sleeps for the service's own wait hint between polls; a hint of 0 polls again at once.
    system.Sleep(status->waitHint);
  }
}

}  // namespace setuplib
