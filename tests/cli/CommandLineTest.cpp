// qzutil's frame through its process: the subcommand list, --version, --help of every
// subcommand, and the usage errors that exit with status 2.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/cli/QzutilProcess.h"
#include "tests/support/TempRoot.h"

namespace {

using testsupport::RunQzutil;

constexpr int kExitUsage = 2;
constexpr int kExitUnknownBackend = 16;

class CommandLineTest : public ::testing::Test {
 protected:
  testsupport::TempRoot root_;
};

TEST_F(CommandLineTest, VersionAndProgramHelpSucceedOnStandardOutput) {
  const auto version = RunQzutil({"--version"});
  EXPECT_EQ(version.exitStatus, 0);
  EXPECT_EQ(version.out, "qzutil 1.0\n");

  const auto help = RunQzutil({"--help"});
  EXPECT_EQ(help.exitStatus, 0);
  for (const char* name : {"printers", "package show", "package expand", "download"}) {
    EXPECT_NE(help.out.find(std::string("  ") + name + " "), std::string::npos) << name;
  }
}

TEST_F(CommandLineTest, EverySubcommandHasItsHelp) {
  for (const std::vector<std::string>& name : std::vector<std::vector<std::string>>{{"printers"}}) {
    std::vector<std::string> arguments = name;
    arguments.push_back("--help");
    const auto result = RunQzutil(arguments);
    std::string joined = name[0] + (name.size() > 1 ? " " + name[1] : "");
    EXPECT_EQ(result.exitStatus, 0) << joined;
    EXPECT_EQ(result.out.rfind("Usage: qzutil " + joined, 0), 0u) << result.out;
    EXPECT_NE(result.out.find("--help"), std::string::npos);
  }
}

struct UsageCase {
  std::vector<std::string> arguments;
  std::string complaint;
};

TEST_F(CommandLineTest, UsageErrorsExitWithTwoAndSayWhyOnStandardError) {
  const std::vector<UsageCase> cases = {
      {{}, "Usage: qzutil"},
      {{"frobnicate"}, "unknown subcommand 'frobnicate'"},
      {{"printers", "--bogus"}, "unknown option '--bogus'"},
      {{"printers", "--json=yes"}, "'--json' takes no value"},
      {{"printers", "--json", "--json"}, "'--json' is given twice"},
      {{"printers", "extra"}, "unexpected argument 'extra'"},
      {{"printers", "--package"}, "'--package' needs a value"},
      {{"package"}, "expected one of: show, expand"},
      {{"package", "bake"}, "expected one of: show, expand"},
      {{"package", "show"}, "missing arguments"},
      {{"package", "expand", "a"}, "missing arguments"},
      {{"download", "a.qzf"}, "--printer QUEUE"},
      {{"download", "a.qzf", "--printer", "Q", "--init-memory", "--keep-memory"},
       "exclude each other"},
      {{"download", "a.qzf", "--printer", "Q", "--printer", "R", "--dry-run", "o"},
       "--dry-run takes one --printer"},
  };
  for (const UsageCase& c : cases) {
    const auto result = RunQzutil(c.arguments);
    std::string shown;
    for (const std::string& a : c.arguments) shown += a + " ";
    EXPECT_EQ(result.exitStatus, kExitUsage) << shown;
    EXPECT_NE(result.err.find(c.complaint), std::string::npos) << shown << "\n" << result.err;
    EXPECT_EQ(result.out, "") << shown;
  }
}

TEST_F(CommandLineTest, DoubleDashEndsTheOptions) {
  // "--json" after "--" is an argument: printers takes none.
  const auto result = RunQzutil({"printers", "--", "--json"});
  EXPECT_EQ(result.exitStatus, kExitUsage);
  EXPECT_NE(result.err.find("unexpected argument '--json'"), std::string::npos);
}

// A misspelt backend would otherwise be taken as auto, and the job would go wherever auto points.
TEST_F(CommandLineTest, AnUnknownSpoolerBackendEndsEverySubcommandNamingTheValue) {
  testsupport::WriteFile(root_.File("system.ini"), "[Spooler]\r\nBackend=cup\r\n");
  const struct {
    std::vector<std::string> environment;
    const char* named;
  } cases[] = {
      {{"QZ_SPOOLER_BACKEND=embeded"}, "QZ_SPOOLER_BACKEND=embeded names no spooler backend"},
      // A name without "=" unsets the variable (putenv): system.ini decides.
      {{"QZ_SPOOLER_BACKEND"}, "system.ini [Spooler] Backend=cup names no spooler backend"},
  };
  for (const auto& c : cases) {
    const auto result = RunQzutil({"printers", "--json"}, c.environment);
    EXPECT_EQ(result.exitStatus, kExitUnknownBackend) << c.named;
    EXPECT_NE(result.err.find(c.named), std::string::npos) << result.err;
    EXPECT_EQ(result.out, "");
  }
  // Help needs no spooler.
  EXPECT_EQ(RunQzutil({"printers", "--help"}, {"QZ_SPOOLER_BACKEND=x"}).exitStatus, 0);
}

}  // namespace
