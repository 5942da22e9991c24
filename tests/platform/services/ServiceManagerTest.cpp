/*
 * Tests the Spooler service emulation. The SpoolerService fixture opens the manager and the
 * service in SetUp, closes both in TearDown, and reads currentState through QueryServiceStatus.
 * Stopping and starting store a State entry in spool/services.ini under the root, and
 * SpoolerServiceRunning reads that entry. The last test swaps in ScriptedServiceManager through
 * ScopedServiceReplacement, which replays scripted status records and records the controls and
 * access it receives.
 */
#include <gtest/gtest.h>

#include "platform/ErrorCodes.h"
#include "platform/LastError.h"
#include "platform/Profile.h"
#include "platform/System.h"
#include "platform/SystemRoot.h"
#include "platform/services/ServiceManager.h"
#include "platform/services/SpoolerServiceState.h"
#include "tests/support/ScriptedServiceManager.h"
#include "tests/support/TempRoot.h"

namespace {

using platform::ServiceHandle;
using platform::serviceManager;
using platform::ServiceStatus;
using testsupport::TempRoot;

class SpoolerService : public ::testing::Test {
 protected:
  void SetUp() override {
    // If an ASSERT here fails, the test stops but TearDown still runs, so it may close handles
    // that are still 0.
    manager_ = serviceManager().OpenSCManager("", "", platform::kScManagerConnect);
    ASSERT_NE(manager_, 0u);
    service_ = serviceManager().OpenService(manager_, "Spooler", platform::kServiceAllAccess);
    ASSERT_NE(service_, 0u);
  }
  void TearDown() override {
    serviceManager().CloseServiceHandle(service_);
    serviceManager().CloseServiceHandle(manager_);
  }
  uint32_t State() {
    ServiceStatus status;
    EXPECT_TRUE(serviceManager().QueryServiceStatus(service_, &status));
    return status.currentState;
  }
  std::string StoredState() {
    return platform::profile().GetString("Spooler", "State", "(none)", 16,
                                         platform::RootPath("spool/services.ini"));
  }

  // Each test gets a fresh root, so the stored state starts absent.
  TempRoot root_;
  ServiceHandle manager_ = 0;
  ServiceHandle service_ = 0;
};

TEST_F(SpoolerService, RunsUntilStoppedAndRunsAgainWhenStarted) {
  // With no stored state, the service reads as running.
  EXPECT_EQ(StoredState(), "(none)");
  EXPECT_EQ(State(), platform::kServiceRunning);

  ServiceStatus status;
  ASSERT_TRUE(serviceManager().ControlService(service_, platform::kServiceControlStop, &status));
  EXPECT_EQ(status.currentState, platform::kServiceStopped);
  EXPECT_EQ(State(), platform::kServiceStopped);
  EXPECT_EQ(StoredState(), "1");  // every process's spooler reads it here
  EXPECT_FALSE(platform::SpoolerServiceRunning());

  // Stopping a stopped service fails with kErrorServiceNotActive, just as starting a running one
  // fails with kErrorServiceAlreadyRunning.
  EXPECT_FALSE(serviceManager().ControlService(service_, platform::kServiceControlStop, &status));
  EXPECT_EQ(platform::GetLastError(), platform::kErrorServiceNotActive);

  ASSERT_TRUE(serviceManager().StartService(service_, {}));
  EXPECT_EQ(State(), platform::kServiceRunning);
  // Starting stores 4, where stopping stored 1.
  EXPECT_EQ(StoredState(), "4");
  EXPECT_FALSE(serviceManager().StartService(service_, {}));
  EXPECT_EQ(platform::GetLastError(), platform::kErrorServiceAlreadyRunning);
}

TEST_F(SpoolerService, ControlsOtherThanStop) {
  ServiceStatus status;
  ASSERT_TRUE(
      serviceManager().ControlService(service_, platform::kServiceControlInterrogate, &status));
  EXPECT_EQ(status.currentState, platform::kServiceRunning);
  EXPECT_EQ(status.controlsAccepted, platform::kServiceAcceptStop);
  // Stop is the only accepted control. Pause fails with the code checked below and leaves the
  // state unchanged.
  EXPECT_FALSE(serviceManager().ControlService(service_, 2 /* pause */, &status));
  EXPECT_EQ(platform::GetLastError(), 1052u);
  EXPECT_EQ(State(), platform::kServiceRunning);
}

TEST_F(SpoolerService, UnknownServicesAndHandles) {
  // Service names match regardless of case. A handle can be closed only once, and the second close
  // fails.
  const ServiceHandle lowerCase = serviceManager().OpenService(manager_, "spooler", 0);
  EXPECT_NE(lowerCase, 0u);
  EXPECT_TRUE(serviceManager().CloseServiceHandle(lowerCase));
  EXPECT_FALSE(serviceManager().CloseServiceHandle(lowerCase));
  EXPECT_EQ(serviceManager().OpenService(manager_, "Messenger", 0), 0u);
  EXPECT_EQ(platform::GetLastError(), platform::kErrorServiceDoesNotExist);
  // The service handle is not a manager handle, so OpenService refuses it as invalid, and
  // QueryServiceStatus likewise refuses the manager handle.
  EXPECT_EQ(serviceManager().OpenService(service_, "Spooler", 0), 0u);  // not a manager
  EXPECT_EQ(platform::GetLastError(), platform::kErrorInvalidHandle);
  ServiceStatus status;
  EXPECT_FALSE(serviceManager().QueryServiceStatus(manager_, &status));
  EXPECT_EQ(platform::GetLastError(), platform::kErrorInvalidHandle);
  // Naming a remote machine fails with kRpcServerUnavailable.
  EXPECT_EQ(serviceManager().OpenSCManager("\\\\OTHERPC", "", 0), 0u);
  EXPECT_EQ(platform::GetLastError(), platform::kRpcServerUnavailable);
}

TEST(ServiceManager, NoneOnWindows95And98) {
  TempRoot root;
  // Under platform kPlatformWindows, version 4.10, there is no service manager at all, so opening
  // it fails with kErrorCallNotImplemented.
  root.SetVersion(platform::kPlatformWindows, 4, 10);
  EXPECT_EQ(serviceManager().OpenSCManager("", "", 0x11), 0u);
  EXPECT_EQ(platform::GetLastError(), platform::kErrorCallNotImplemented);
}

TEST(ServiceManager, StoredStatesOutsideTheRangeReadAsRunning) {
  // Each value gets its own fresh root. 0, 9, a non-number and an empty value all read as running.
  for (const char* stored : {"0", "9", "x", ""}) {
    SCOPED_TRACE(stored);
    TempRoot root;
    testsupport::WriteFile(root.File("spool/services.ini"),
                           std::string("[Spooler]\r\nState=") + stored + "\r\n");
    EXPECT_TRUE(platform::SpoolerServiceRunning());
  }
}

TEST(ScriptedServiceManager, FollowsItsScriptAndRecordsWhatItIsSent) {
  testsupport::ScriptedServiceManager scripted;
  // While the guard lives, serviceManager() answers with the scripted manager in place of the
  // emulation.
  platform::ScopedServiceReplacement<platform::ServiceManager> guard(platform::ServiceManagerSlot(),
                                                                     scripted);
  scripted.SetScript({testsupport::Status(platform::kServiceStopPending, 1, 10),
                      testsupport::Status(platform::kServiceStopPending, 2, 10)});
  const ServiceHandle manager = serviceManager().OpenSCManager("", "", 0x11);
  const ServiceHandle service = serviceManager().OpenService(manager, "Spooler", 0xF01FF);
  ServiceStatus status;
  ASSERT_TRUE(serviceManager().ControlService(service, platform::kServiceControlStop, &status));
  for (uint32_t expected : {1u, 2u, 2u, 2u}) {  // the last record repeats: a stalled check point
    ASSERT_TRUE(serviceManager().QueryServiceStatus(service, &status));
    EXPECT_EQ(status.currentState, platform::kServiceStopPending);
    EXPECT_EQ(status.checkPoint, expected);
  }
  EXPECT_EQ(scripted.ControlsSent(), std::vector<uint32_t>{platform::kServiceControlStop});
  EXPECT_EQ(scripted.ManagerAccess(), 0x11u);
  serviceManager().CloseServiceHandle(service);
  serviceManager().CloseServiceHandle(manager);
  // After both handles are closed, the scripted manager counts none open.
  EXPECT_EQ(scripted.OpenHandles(), 0);

  // From here on, OpenSCManager returns 0 and sets the given code as the last error.
  scripted.FailOpenManager(platform::kErrorCallNotImplemented);
  EXPECT_EQ(serviceManager().OpenSCManager("", "", 0x11), 0u);
  EXPECT_EQ(platform::GetLastError(), platform::kErrorCallNotImplemented);
}

}  // namespace
