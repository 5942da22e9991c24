// A service manager whose "Spooler" follows a script: each status query returns the next record
// of the script, and the last record repeats once the script is used up. It records the
// controls and starts it is sent, and can be told to refuse any step, so that a test reaches
// the pending states, the stalled check points and the failures that the production manager
// never shows.
//
//   testsupport::ScriptedServiceManager manager;
//   manager.SetScript({Status(kServiceStopPending, 1, 10), Status(kServiceStopPending, 2, 10),
//                      Status(kServiceStopPending, 2, 10)});
//   platform::ScopedServiceReplacement guard(platform::ServiceManagerSlot(), manager);
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/services/ServiceManager.h"

namespace testsupport {

// A status record with the fields a test usually cares about.
platform::ServiceStatus Status(uint32_t state, uint32_t checkPoint = 0, uint32_t waitHint = 0);

class ScriptedServiceManager : public platform::ServiceManager {
 public:
  ScriptedServiceManager();

  // Replaces the script and starts it from its first record.
  void SetScript(std::vector<platform::ServiceStatus> script);
  // The error (0: none) with which each step fails.
  void FailOpenManager(uint32_t error) { openManagerError_ = error; }
  void FailOpenService(uint32_t error) { openServiceError_ = error; }
  void FailQuery(uint32_t error) { queryError_ = error; }
  void FailControl(uint32_t error) { controlError_ = error; }
  void FailStart(uint32_t error) { startError_ = error; }

  const std::vector<uint32_t>& ControlsSent() const { return controls_; }
  int StartsSent() const { return starts_; }
  int QueriesMade() const { return queries_; }
  // Handles opened and not yet closed.
  int OpenHandles() const { return openHandles_; }
  // The access rights of the last OpenSCManager and OpenService.
  uint32_t ManagerAccess() const { return managerAccess_; }
  uint32_t ServiceAccess() const { return serviceAccess_; }

  platform::ServiceHandle OpenSCManager(const std::string& machine, const std::string& database,
                                        uint32_t access) override;
  platform::ServiceHandle OpenService(platform::ServiceHandle manager, const std::string& name,
                                      uint32_t access) override;
  bool QueryServiceStatus(platform::ServiceHandle service,
                          platform::ServiceStatus* status) override;
  bool ControlService(platform::ServiceHandle service, uint32_t control,
                      platform::ServiceStatus* status) override;
  bool StartService(platform::ServiceHandle service,
                    const std::vector<std::string>& arguments) override;
  bool CloseServiceHandle(platform::ServiceHandle handle) override;

 private:
  static constexpr platform::ServiceHandle kManager = 1;
  static constexpr platform::ServiceHandle kService = 2;

  platform::ServiceStatus Current() const;

  std::vector<platform::ServiceStatus> script_;
  size_t next_ = 0;
  uint32_t openManagerError_ = 0;
  uint32_t openServiceError_ = 0;
  uint32_t queryError_ = 0;
  uint32_t controlError_ = 0;
  uint32_t startError_ = 0;
  std::vector<uint32_t> controls_;
  int starts_ = 0;
  int queries_ = 0;
  int openHandles_ = 0;
  uint32_t managerAccess_ = 0;
  uint32_t serviceAccess_ = 0;
};

}  // namespace testsupport
