// The service manager and the one service it knows: "Spooler".
//
// The spooler's state is kept in the system root, spool/services.ini, section [Spooler], key
// State (1 stopped, 4 running; missing means running), so that the spooler of every process sees
// it: while it is stopped the spooler's operations fail with 1722.
//
// The production manager changes state at once: a stop control leaves the service stopped and a
// start leaves it running, so a caller never sees the pending states (a test double can script
// them, tests/support/ScriptedServiceManager.h). A stop control on a stopped service fails with
// 1062, a start of a running one with 1056; controls other than stop and interrogate fail with
// 1052. Windows 95/98 have no service manager: OpenSCManager fails with 120 there.
//
// Failures return false (or 0 for a handle) and set the last error.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/ServiceSlot.h"
#include "platform/services/SpoolerServiceState.h"  // the states 1 and 4 and where they are kept

namespace platform {

using ServiceHandle = std::uintptr_t;  // 0 for none

inline constexpr uint32_t kServiceStartPending = 2;
inline constexpr uint32_t kServiceStopPending = 3;

inline constexpr uint32_t kServiceControlStop = 1;
inline constexpr uint32_t kServiceControlInterrogate = 4;

inline constexpr uint32_t kServiceWin32OwnProcess = 0x10;
inline constexpr uint32_t kServiceAcceptStop = 0x1;

inline constexpr uint32_t kScManagerConnect = 0x1;
inline constexpr uint32_t kScManagerQueryLockStatus = 0x10;
inline constexpr uint32_t kServiceAllAccess = 0xF01FF;

inline constexpr const char* kSpoolerServiceName = "Spooler";

struct ServiceStatus {
  uint32_t serviceType = 0;
  uint32_t currentState = 0;
  uint32_t controlsAccepted = 0;
  uint32_t win32ExitCode = 0;
  uint32_t serviceSpecificExitCode = 0;
  uint32_t checkPoint = 0;
  uint32_t waitHint = 0;  // milliseconds
};

class ServiceManager {
 public:
  virtual ~ServiceManager() = default;

  // `machine` empty for this computer (another one fails with 1722); `database` empty for the
  // active one.
  virtual ServiceHandle OpenSCManager(const std::string& machine, const std::string& database,
                                      uint32_t access) = 0;
  // An unknown name fails with 1060 (names without regard to case).
  virtual ServiceHandle OpenService(ServiceHandle manager, const std::string& name,
                                    uint32_t access) = 0;
  virtual bool QueryServiceStatus(ServiceHandle service, ServiceStatus* status) = 0;
  // `status` receives the status after the control.
  virtual bool ControlService(ServiceHandle service, uint32_t control, ServiceStatus* status) = 0;
  virtual bool StartService(ServiceHandle service, const std::vector<std::string>& arguments) = 0;
  virtual bool CloseServiceHandle(ServiceHandle handle) = 0;
};

// The production implementation over the system root.
class HostServiceManager : public ServiceManager {
 public:
  ServiceHandle OpenSCManager(const std::string& machine, const std::string& database,
                              uint32_t access) override;
  ServiceHandle OpenService(ServiceHandle manager, const std::string& name,
                            uint32_t access) override;
  bool QueryServiceStatus(ServiceHandle service, ServiceStatus* status) override;
  bool ControlService(ServiceHandle service, uint32_t control, ServiceStatus* status) override;
  bool StartService(ServiceHandle service, const std::vector<std::string>& arguments) override;
  bool CloseServiceHandle(ServiceHandle handle) override;
};

ServiceSlot<ServiceManager>& ServiceManagerSlot();
inline ServiceManager& serviceManager() { return ServiceManagerSlot().Get(); }

}  // namespace platform
