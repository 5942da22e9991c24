// The choice of spooler: system.ini [Spooler] Backend, the QZ_SPOOLER_BACKEND override, and auto.
#include "platform/spooler/SpoolerSelection.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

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
    const char* unknown;  // what UnknownSpoolerBackend names; nullptr: nothing
  } cases[] = {
      {"embedded", nullptr, SpoolerBackend::kEmbedded, nullptr},
      {"CUPS", nullptr, SpoolerBackend::kCups, nullptr},
      {"auto", nullptr, SpoolerBackend::kAuto, nullptr},
      {"", nullptr, SpoolerBackend::kAuto, nullptr},
      {"nonsense", nullptr, SpoolerBackend::kAuto, "system.ini [Spooler] Backend=nonsense"},
      {"cups", "embedded", SpoolerBackend::kEmbedded, nullptr},
      {"embedded", "cups", SpoolerBackend::kCups, nullptr},
      {"embedded", "auto", SpoolerBackend::kAuto, nullptr},
      {"embedded", "cusp", SpoolerBackend::kAuto, "QZ_SPOOLER_BACKEND=cusp"},
      {"nonsense", "embedded", SpoolerBackend::kEmbedded, nullptr},
  };
  for (const auto& c : cases) {
    Configure(c.configured);
    if (c.variable != nullptr) {
      ::setenv("QZ_SPOOLER_BACKEND", c.variable, 1);
    } else {
      ::unsetenv("QZ_SPOOLER_BACKEND");
    }
    const std::string shown = std::string(c.configured) + " / " + (c.variable ? c.variable : "-");
    EXPECT_EQ(platform::ConfiguredSpoolerBackend(), c.backend) << shown;
    EXPECT_EQ(platform::UnknownSpoolerBackend(),
              c.unknown != nullptr ? std::optional<std::string>(c.unknown) : std::nullopt)
        << shown;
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
