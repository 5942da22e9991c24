/*
 * Serves a scripted Spooler service to code that drives the service manager. Every call checks the
 * handle it is given, then fails with its configured error before doing its work. Status queries
 * walk the script one record per call, while controls only read the current record, so a test
 * decides which state each answer shows.
 */
#include "tests/support/ScriptedServiceManager.h"

#include "platform/ErrorCodes.h"
#include "platform/LastError.h"

namespace testsupport {

using platform::Fail;
using platform::ServiceHandle;
using platform::ServiceStatus;

ServiceStatus Status(uint32_t state, uint32_t checkPoint, uint32_t waitHint) {
  ServiceStatus status;
  status.serviceType = platform::kServiceWin32OwnProcess;
  status.currentState = state;
  status.checkPoint = checkPoint;
  status.waitHint = waitHint;
  return status;
}

// A new manager holds one running record, so queries made before any SetScript see Spooler
// running.
ScriptedServiceManager::ScriptedServiceManager() : script_{Status(platform::kServiceRunning)} {}

void ScriptedServiceManager::SetScript(std::vector<ServiceStatus> script) {
  script_ = std::move(script);
  next_ = 0;
}

// Past the end this stays on the last record: a script of three records answers records 0, 1, 2,
// 2, 2… An empty script from SetScript({}) answers running.
ServiceStatus ScriptedServiceManager::Current() const {
  if (script_.empty()) return Status(platform::kServiceRunning);
  return script_[next_ < script_.size() ? next_ : script_.size() - 1];
}

ServiceHandle ScriptedServiceManager::OpenSCManager(const std::string&, const std::string&,
                                                    uint32_t access) {
  // The access is recorded before any check, so ManagerAccess shows the request even when the open
  // is refused.
  managerAccess_ = access;
  // The comma yields handle 0 after Fail, and the open-handle count is not raised.
  if (openManagerError_ != 0) return Fail(openManagerError_), 0;
  ++openHandles_;
  return kManager;
}

ServiceHandle ScriptedServiceManager::OpenService(ServiceHandle manager, const std::string& name,
                                                  uint32_t access) {
  serviceAccess_ = access;
  // A wrong manager handle wins over a configured failure, and only the Spooler name opens.
  if (manager != kManager) return Fail(platform::kErrorInvalidHandle), 0;
  if (openServiceError_ != 0) return Fail(openServiceError_), 0;
  if (name != platform::kSpoolerServiceName) return Fail(platform::kErrorServiceDoesNotExist), 0;
  ++openHandles_;
  return kService;
}

bool ScriptedServiceManager::QueryServiceStatus(ServiceHandle service, ServiceStatus* status) {
  if (service != kService) return Fail(platform::kErrorInvalidHandle);
  ++queries_;
  // The query is already counted, but a failed query does not advance the script.
  if (queryError_ != 0) return Fail(queryError_);
  *status = Current();
  if (next_ < script_.size()) ++next_;
  return true;
}

bool ScriptedServiceManager::ControlService(ServiceHandle service, uint32_t control,
                                            ServiceStatus* status) {
  if (service != kService) return Fail(platform::kErrorInvalidHandle);
  // Every control is recorded, refused or not, and the script does not move.
  controls_.push_back(control);
  if (controlError_ != 0) return Fail(controlError_);
  *status = Current();
  return true;
}

bool ScriptedServiceManager::StartService(ServiceHandle service, const std::vector<std::string>&) {
  if (service != kService) return Fail(platform::kErrorInvalidHandle);
  ++starts_;
  if (startError_ != 0) return Fail(startError_);
  return true;
}

bool ScriptedServiceManager::CloseServiceHandle(ServiceHandle handle) {
  if (handle != kManager && handle != kService) return Fail(platform::kErrorInvalidHandle);
  // Either handle lowers the count, so OpenHandles returns to 0 once everything opened is closed.
  --openHandles_;
  return true;
}

}  // namespace testsupport
