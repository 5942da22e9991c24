#include <mutex>
#include <unordered_map>

#include "platform/CodePage.h"
#include "platform/ErrorCodes.h"
#include "platform/LastError.h"
#include "platform/System.h"
#include "platform/services/ServiceManager.h"
#include "platform/spooler/SpoolerService.h"

namespace platform {

namespace {

constexpr uint32_t kErrorDatabaseDoesNotExist = 1065;
constexpr uint32_t kErrorInvalidServiceControl = 1052;

enum class HandleKind { kManager, kSpooler };

uint32_t SpoolerState() { return SpoolerServiceRunning() ? kServiceRunning : kServiceStopped; }

// The open handles of this process; numbers are never reused.
class HandleTable {
 public:
  ServiceHandle Add(HandleKind kind) {
    std::lock_guard<std::mutex> lock(mutex_);
    const ServiceHandle handle = next_++;
    kinds_.emplace(handle, kind);
    return handle;
  }
  bool Is(ServiceHandle handle, HandleKind kind) {
    std::lock_guard<std::mutex> lock(mutex_);
    const auto found = kinds_.find(handle);
    return found != kinds_.end() && found->second == kind;
  }
  bool Remove(ServiceHandle handle) {
    std::lock_guard<std::mutex> lock(mutex_);
    return kinds_.erase(handle) != 0;
  }

 private:
  std::mutex mutex_;
  ServiceHandle next_ = 1;
  std::unordered_map<ServiceHandle, HandleKind> kinds_;
};

HandleTable& Handles() {
  static HandleTable table;
  return table;
}

ServiceStatus StatusOf(uint32_t state) {
  ServiceStatus status;
  status.serviceType = kServiceWin32OwnProcess;
  status.currentState = state;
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
  if (!database.empty() && !EqualsNoCase(database, "ServicesActive")) {
    return Fail(kErrorDatabaseDoesNotExist), 0;
  }
  return Handles().Add(HandleKind::kManager);
}

ServiceHandle HostServiceManager::OpenService(ServiceHandle manager, const std::string& name,
                                              uint32_t) {
  if (!Handles().Is(manager, HandleKind::kManager)) return Fail(kErrorInvalidHandle), 0;
  if (!EqualsNoCase(name, kSpoolerServiceName)) return Fail(kErrorServiceDoesNotExist), 0;
  return Handles().Add(HandleKind::kSpooler);
}

bool HostServiceManager::QueryServiceStatus(ServiceHandle service, ServiceStatus* status) {
  if (!Handles().Is(service, HandleKind::kSpooler)) return Fail(kErrorInvalidHandle);
  *status = StatusOf(SpoolerState());
  return true;
}

bool HostServiceManager::ControlService(ServiceHandle service, uint32_t control,
                                        ServiceStatus* status) {
  if (!Handles().Is(service, HandleKind::kSpooler)) return Fail(kErrorInvalidHandle);
  const uint32_t state = SpoolerState();
  if (control == kServiceControlInterrogate) {
    *status = StatusOf(state);
    return true;
  }
  if (control != kServiceControlStop) return Fail(kErrorInvalidServiceControl);
  if (state == kServiceStopped) return Fail(kErrorServiceNotActive);
  if (!SetSpoolerServiceState(kServiceStopped)) return false;
  *status = StatusOf(kServiceStopped);
  return true;
}

bool HostServiceManager::StartService(ServiceHandle service, const std::vector<std::string>&) {
  if (!Handles().Is(service, HandleKind::kSpooler)) return Fail(kErrorInvalidHandle);
  if (SpoolerState() == kServiceRunning) return Fail(kErrorServiceAlreadyRunning);
  return SetSpoolerServiceState(kServiceRunning);
}

bool HostServiceManager::CloseServiceHandle(ServiceHandle handle) {
  if (!Handles().Remove(handle)) return Fail(kErrorInvalidHandle);
  return true;
}

ServiceSlot<ServiceManager>& ServiceManagerSlot() {
  static HostServiceManager production;
  static ServiceSlot<ServiceManager> slot(production);
  return slot;
}

}  // namespace platform
