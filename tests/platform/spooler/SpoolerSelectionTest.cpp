// The choice of spooler: system.ini [Spooler] Backend, the QZ_SPOOLER_BACKEND override, and auto.
#include "platform/spooler/SpoolerSelection.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/Profile.h"
#include "tests/support/PrivateCups.h"
#include "tests/support/TempRoot.h"
#include "tests/support/TestPrinters.h"

namespace {

using platform::SpoolerBackend;

class SpoolerSelectionTest : public ::testing::Test {
 protected:
  void SetUp() override { ::unsetenv("QZ_SPOOLER_BACKEND"); }
  void Configure(const char* backend) {
    platform::profile().WriteString("Spooler", "Backend", std::string(backend), "C:\\system.ini");
  }
  testsupport::TempRoot root_;
};

TEST_F(SpoolerSelectionTest, SystemIniChoosesAndTheVariableOverrides) {
  const struct {
    const char* configured;
    const char* variable;  // nullptr: not set
    SpoolerBackend backend;
  } cases[] = {
      {"embedded", nullptr, SpoolerBackend::kEmbedded},
      {"CUPS", nullptr, SpoolerBackend::kCups},
      {"auto", nullptr, SpoolerBackend::kAuto},
      {"", nullptr, SpoolerBackend::kAuto},
      {"nonsense", nullptr, SpoolerBackend::kAuto},
      {"cups", "embedded", SpoolerBackend::kEmbedded},
      {"embedded", "cups", SpoolerBackend::kCups},
      {"embedded", "auto", SpoolerBackend::kAuto},
  };
  for (const auto& c : cases) {
    Configure(c.configured);
    if (c.variable != nullptr) {
      ::setenv("QZ_SPOOLER_BACKEND", c.variable, 1);
    } else {
      ::unsetenv("QZ_SPOOLER_BACKEND");
    }
    EXPECT_EQ(platform::ConfiguredSpoolerBackend(), c.backend)
        << c.configured << " / " << (c.variable ? c.variable : "-");
  }
}

TEST_F(SpoolerSelectionTest, AutoTakesCupsOnlyWhenASchedulerAnswers) {
  ::setenv("CUPS_SERVER", root_.File("no-scheduler.sock").c_str(), 1);
  EXPECT_EQ(platform::ActiveSpoolerBackend(), SpoolerBackend::kEmbedded);
  ::unsetenv("CUPS_SERVER");

  testsupport::PrivateCups scheduler;
  ::unsetenv("QZ_SPOOLER_BACKEND");  // auto: system.ini says nothing
  EXPECT_EQ(platform::ActiveSpoolerBackend(), SpoolerBackend::kCups);
  scheduler.AddQueue("FromCups", "parallel:/dev/lp0");
  const auto printers = testsupport::InstalledPrinters();
  ASSERT_EQ(printers.size(), 1u);
  EXPECT_EQ(printers[0].printerName, "FromCups");

  Configure("embedded");  // the configured backend wins over a scheduler that answers
  EXPECT_EQ(platform::ActiveSpoolerBackend(), SpoolerBackend::kEmbedded);
  EXPECT_TRUE(testsupport::InstalledPrinters().empty());
}

}  // namespace
