/*
 * Implements a service manager that knows only the spooler. Every handle comes from one table
 * whose entry records whether it stands for the manager or for the spooler service. Each call
 * checks that kind before acting, so a handle of the wrong kind fails as invalid. The spooler's
 * state is read on every call through SpoolerServiceRunning and changed through
 * SetSpoolerServiceState, so all handles see the same state and nothing is cached here.
 */
#include "platform/services/ServiceManager.h"

#include "platform/CodePage.h"
#include "platform/ErrorCodes.h"
#include "platform/HandleTable.h"
#include "platform/LastError.h"
#include "platform/System.h"
#include "platform/services/SpoolerServiceState.h"

namespace platform {

namespace {

enum class HandleKind { kManager, kSpooler };

uint32_t SpoolerState() { return SpoolerServiceRunning() ? kServiceRunning : kServiceStopped; }

using ServiceHandles = HandleTable<ServiceHandle, const HandleKind>;

ServiceHandles& Handles() {
  // Numbering starts at 1, which keeps 0 free as the failure value of the open calls.
  static ServiceHandles table(1);
  return table;
}

bool IsOpen(ServiceHandle handle, HandleKind kind) {
  const std::shared_ptr<const HandleKind> open = Handles().Find(handle);
  return open && *open == kind;
}

// A new handle of `kind`; 0 with the last error 8 when every number is in use.
ServiceHandle NewHandle(HandleKind kind) {
  const std::optional<ServiceHandle> handle = Handles().Add(std::make_shared<HandleKind>(kind));
  // The comma expression sets the last error, then yields 0.
  return handle ? *handle : (Fail(kErrorNotEnoughMemory), 0);
}

ServiceStatus StatusOf(uint32_t state) {
  ServiceStatus status;
  status.serviceType = kServiceWin32OwnProcess;
  status.currentState = state;
  // Only a running service reports that it accepts a stop; the other fields stay 0.
  status.controlsAccepted = state == kServiceRunning ? kServiceAcceptStop : 0;
  return status;
}

bool IsLocalMachine(const std::string& machine) {
  return machine.empty() || EqualsNoCase(machine, "\\\\localhost") ||
         EqualsNoCase(machine, "\\\\.");
}

}  // namespace

ServiceHandle HostServiceManager::OpenSCManager(const std::string& machine,
                                                const std::string& database, uint32_t) {
  if (system().GetVersionEx().platformId != kPlatformNt) {
    return Fail(kErrorCallNotImplemented), 0;
  }
  if (!IsLocalMachine(machine)) return Fail(kRpcServerUnavailable), 0;
  // An empty database name or "ServicesActive" in any case selects the active database.
  if (!database.empty() && !EqualsNoCase(database, "ServicesActive")) {
    return Fail(kErrorDatabaseDoesNotExist), 0;
  }
  return NewHandle(HandleKind::kManager);
}

ServiceHandle HostServiceManager::OpenService(ServiceHandle manager, const std::string& name,
                                              uint32_t) {
  if (!IsOpen(manager, HandleKind::kManager)) return Fail(kErrorInvalidHandle), 0;
  if (!EqualsNoCase(name, kSpoolerServiceName)) return Fail(kErrorServiceDoesNotExist), 0;
  return NewHandle(HandleKind::kSpooler);
}

bool HostServiceManager::QueryServiceStatus(ServiceHandle service, ServiceStatus* status) {
  if (!IsOpen(service, HandleKind::kSpooler)) return Fail(kErrorInvalidHandle);
  *status = StatusOf(SpoolerState());
  return true;
}

bool HostServiceManager::ControlService(ServiceHandle service, uint32_t control,
                                        ServiceStatus* status) {
  if (!IsOpen(service, HandleKind::kSpooler)) return Fail(kErrorInvalidHandle);
  const uint32_t state = SpoolerState();
  // Interrogate reports the state without changing it, even when the service is stopped.
  if (control == kServiceControlInterrogate) {
    *status = StatusOf(state);
    return true;
  }
  if (control != kServiceControlStop) return Fail(kErrorInvalidServiceControl);
  if (state == kServiceStopped) return Fail(kErrorServiceNotActive);
  // A failed write of the state returns false without setting an error here.
  if (!SetSpoolerServiceState(kServiceStopped)) return false;
  *status = StatusOf(kServiceStopped);
  return true;
}

// The start arguments are not used.
bool HostServiceManager::StartService(ServiceHandle service, const std::vector<std::string>&) {
  if (!IsOpen(service, HandleKind::kSpooler)) return Fail(kErrorInvalidHandle);
  if (SpoolerState() == kServiceRunning) return Fail(kErrorServiceAlreadyRunning);
  return SetSpoolerServiceState(kServiceRunning);
}

bool HostServiceManager::CloseServiceHandle(ServiceHandle handle) {
  // Either kind of handle is closed here; a closed or unknown number fails.
  if (!Handles().Remove(handle)) return Fail(kErrorInvalidHandle);
  return true;
}

ServiceSlot<ServiceManager>& ServiceManagerSlot() {
  static HostServiceManager production;
  static ServiceSlot<ServiceManager> slot(production);
  return slot;
}

}  // namespace platform
