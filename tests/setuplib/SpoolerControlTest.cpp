/*
 * Checks SpoolerControl against the platform's own spooler inside a TempRoot, where OpenPrinter's
 * error shows whether the spooler is up. It also checks it against a ScriptedServiceManager and an
 * InstantSystem clock that the fixture puts in their service slots. The scripted manager plays
 * back one status per query and records the controls and starts sent, the handles left open and
 * the access asked for; the clock counts sleeps and ticks. SpoolerControl gives 0 on success and
 * an error code otherwise.
 */
#include "setuplib/core/SpoolerControl.h"

#include <gtest/gtest.h>

#include "platform/ErrorCodes.h"
#include "platform/LastError.h"
#include "platform/ServiceSlot.h"
#include "platform/spooler/Spooler.h"
#include "tests/support/InstantSystem.h"
#include "tests/support/ScriptedServiceManager.h"
#include "tests/support/TempRoot.h"

using namespace setuplib;

namespace {

using platform::kServiceRunning;
using platform::kServiceStartPending;
using platform::kServiceStopped;
using platform::kServiceStopPending;
using testsupport::ScriptedServiceManager;
using testsupport::Status;

TEST(SpoolerControl, StopsAndStartsThePlatformSpooler) {
  testsupport::TempRoot root;
  EXPECT_EQ(SpoolerControl(kSpoolerStop), 0u);
  platform::PrinterHandle printer = 0;
  EXPECT_FALSE(platform::spooler().OpenPrinter("any", &printer, nullptr));
  // With the spooler stopped, any printer call fails because its server is unavailable.
  EXPECT_EQ(platform::GetLastError(), platform::kRpcServerUnavailable);
  EXPECT_EQ(SpoolerControl(kSpoolerStop), 0u);  // already stopped
  EXPECT_EQ(SpoolerControl(kSpoolerStart), 0u);
  EXPECT_EQ(SpoolerControl(kSpoolerStart), 0u);  // already running
  EXPECT_FALSE(platform::spooler().OpenPrinter("any", &printer, nullptr));
  // After the start the spooler answers again: an unknown name now fails as an invalid printer
  // name.
  EXPECT_EQ(platform::GetLastError(), platform::kErrorInvalidPrinterName);
}

TEST(SpoolerControl, NoServiceManagerOnWindows9x) {
  testsupport::TempRoot root;
  root.SetVersion(1, 4, 10);
  EXPECT_EQ(SpoolerControl(kSpoolerStop), platform::kErrorCallNotImplemented);
  EXPECT_EQ(SpoolerControl(kSpoolerStart), platform::kErrorCallNotImplemented);
}

class ScriptedSpoolerTest : public ::testing::Test {
 protected:
  // Member order matters: manager_ and clock_ are built before the replacements that refer to
  // them, and are destroyed after those replacements.
  ScriptedServiceManager manager_;
  platform::ScopedServiceReplacement<platform::ServiceManager> guard_{
      platform::ServiceManagerSlot(), manager_};
  testsupport::InstantSystem clock_;
  platform::ScopedServiceReplacement<platform::System> clockInPlace_{platform::SystemSlot(),
                                                                     clock_};
};

TEST_F(ScriptedSpoolerTest, RequestsForTheStateAlreadyReachedSendNothing) {
  // The first status already reports the requested state, so neither a stop control nor a start is
  // sent.
  manager_.SetScript({Status(kServiceStopped)});
  EXPECT_EQ(SpoolerControl(kSpoolerStop), 0u);
  manager_.SetScript({Status(kServiceRunning)});
  EXPECT_EQ(SpoolerControl(kSpoolerStart), 0u);
  EXPECT_TRUE(manager_.ControlsSent().empty());
  EXPECT_EQ(manager_.StartsSent(), 0);
  // All handles opened during the calls were closed again.
  EXPECT_EQ(manager_.OpenHandles(), 0);
  EXPECT_EQ(manager_.ManagerAccess(), 0x11u);
  EXPECT_EQ(manager_.ServiceAccess(), 0xF01FFu);
}

TEST_F(ScriptedSpoolerTest, AnyOtherOperationSendsNothingAndGivesZero) {
  // Values other than the stop and start operations, including the largest uint32_t, do nothing
  // and still give 0.
  for (uint32_t operation : {2u, 7u, 0xFFFFFFFFu}) {
    SCOPED_TRACE(operation);
    manager_.SetScript({Status(kServiceStopped)});
    EXPECT_EQ(SpoolerControl(operation), 0u);
    EXPECT_TRUE(manager_.ControlsSent().empty());
    EXPECT_EQ(manager_.StartsSent(), 0);
    EXPECT_EQ(manager_.OpenHandles(), 0);
    EXPECT_EQ(clock_.sleeps, 0);
  }
}

TEST_F(ScriptedSpoolerTest, StopWaitsThroughThePendingState) {
  // Running first, so a stop is sent; then two pending statuses with rising check points 1 and 2
  // and a 500 ms hint, each followed by one sleep, then stopped.
  manager_.SetScript({Status(kServiceRunning), Status(kServiceStopPending, 1, 500),
                      Status(kServiceStopPending, 2, 500), Status(kServiceStopped)});
  EXPECT_EQ(SpoolerControl(kSpoolerStop), 0u);
  EXPECT_EQ(manager_.ControlsSent(), (std::vector<uint32_t>{platform::kServiceControlStop}));
  EXPECT_EQ(clock_.sleeps, 2);
  EXPECT_EQ(clock_.ticks, 1000u + 1000u);  // two waits of the 500 ms hint
}

TEST_F(ScriptedSpoolerTest, StalledCheckPointEndsTheWaitAndFails) {
  // The second pending status repeats check point 3, so there is no progress and the wait gives up
  // after one sleep with an error.
  manager_.SetScript({Status(kServiceRunning), Status(kServiceStopPending, 3, 100),
                      Status(kServiceStopPending, 3, 100)});
  const uint32_t error = SpoolerControl(kSpoolerStop);
  EXPECT_NE(error, 0u);
  EXPECT_EQ(clock_.sleeps, 1);  // the wait ended at once when the check point stood still
}

TEST_F(ScriptedSpoolerTest, WaitEndsAtItsDeadline) {
  // Stopped first, so a start is sent; then 199 pending statuses with rising check points, so only
  // the deadline can end the wait.
  std::vector<platform::ServiceStatus> script = {Status(kServiceStopped)};
  for (uint32_t checkPoint = 1; checkPoint < 200; ++checkPoint) {
    script.push_back(Status(kServiceStartPending, checkPoint, 1000));
  }
  manager_.SetScript(script);
  EXPECT_EQ(SpoolerControl(kSpoolerStart), platform::kErrorTimeout);
  EXPECT_EQ(manager_.StartsSent(), 1);
  // Each sleep advances the fake clock, so ticks measure the wait, which must end within the 60000
  // to 62000 window.
  EXPECT_GE(clock_.ticks - 1000, 60000u);
  EXPECT_LE(clock_.ticks - 1000, 62000u);
}

TEST_F(ScriptedSpoolerTest, WaitWithoutLimitGoesOnWhileThereIsProgress) {
  std::vector<platform::ServiceStatus> script;
  for (uint32_t checkPoint = 1; checkPoint <= 100; ++checkPoint) {
    script.push_back(Status(kServiceStartPending, checkPoint, 1000));
  }
  script.push_back(Status(kServiceRunning));
  manager_.SetScript(script);
  platform::ServiceStatus status;
  // Called with a raw service handle value and no time limit; unlike SpoolerControl, a non-zero
  // result means the state was reached, and status gets the last status read.
  EXPECT_NE(WaitServiceState(2, kServiceRunning, &status, kWaitForever), 0u);
  EXPECT_EQ(status.currentState, kServiceRunning);
  // One sleep for each of the 100 pending statuses before the running status.
  EXPECT_EQ(clock_.sleeps, 100);
}

TEST_F(ScriptedSpoolerTest, RefusedStartCountsAsSuccessOnlyWhenAlreadyRunning) {
  manager_.SetScript({Status(kServiceStopped)});
  // A refused start counts as success only when the refusal says the service is already running;
  // any other refusal code, such as access denied, is returned.
  manager_.FailStart(platform::kErrorServiceAlreadyRunning);
  EXPECT_EQ(SpoolerControl(kSpoolerStart), 0u);
  manager_.FailStart(platform::kErrorAccessDenied);
  EXPECT_EQ(SpoolerControl(kSpoolerStart), platform::kErrorAccessDenied);
}

TEST_F(ScriptedSpoolerTest, FailuresAreReturned) {
  manager_.FailOpenService(platform::kErrorServiceDoesNotExist);
  // A failed open returns its error and leaves no handle behind.
  EXPECT_EQ(SpoolerControl(kSpoolerStop), platform::kErrorServiceDoesNotExist);
  EXPECT_EQ(manager_.OpenHandles(), 0);
  // 0 clears the open failure so that the failing query is what the next call reaches.
  manager_.FailOpenService(0);
  manager_.FailQuery(platform::kErrorAccessDenied);
  EXPECT_EQ(SpoolerControl(kSpoolerStop), platform::kErrorAccessDenied);
  // Called with a zero handle, both give kErrorInvalidHandle.
  EXPECT_EQ(StopSpooler(0), platform::kErrorInvalidHandle);
  EXPECT_EQ(StartSpooler(0), platform::kErrorInvalidHandle);
}

}  // namespace
