// qzutil's frame through its process: the subcommand list, --version, --help of every
// subcommand, and the usage errors that exit with status 2.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/cli/QzutilProcess.h"
#include "tests/support/TempRoot.h"

namespace {

using testsupport::RunQzutil;

// Status for a command line qzutil rejects, checked by every usage-error case below.
constexpr int kExitUsage = 2;
// Status for a spooler backend name that matches no backend, from the environment or from
// system.ini.
constexpr int kExitUnknownBackend = 16;

// Gives each test root_, whose File() names paths under a temporary directory for the inputs and
// outputs the runs use.
class CommandLineTest : public ::testing::Test {
 protected:
  testsupport::TempRoot root_;
};

TEST_F(CommandLineTest, VersionAndProgramHelpSucceedOnStandardOutput) {
  const auto version = RunQzutil({"--version"});
  EXPECT_EQ(version.exitStatus, 0);
  // The version output is compared whole, including its line break.
  EXPECT_EQ(version.out, "qzutil 1.0\n");

  const auto help = RunQzutil({"--help"});
  EXPECT_EQ(help.exitStatus, 0);
  // The program help lists each subcommand indented by two spaces and followed by a space, so a
  // two-word name must appear as one entry.
  for (const char* name : {"printers", "package show", "package expand", "download"}) {
    EXPECT_NE(help.out.find(std::string("  ") + name + " "), std::string::npos) << name;
  }
}

TEST_F(CommandLineTest, EverySubcommandHasItsHelpByBothNames) {
  const std::vector<std::string> names = {"printers", "package show", "package expand", "download",
                                          "pattern",  "register",     "install"};
  for (const std::string& name : names) {
    for (const char* help : {"--help", "-h"}) {
      std::vector<std::string> arguments;
      // Splits the name at each blank into separate arguments: "package show" gives end 7 and
      // "package", then start 8, where find fails and min yields 12, giving "show"; start 13 then
      // ends the loop. The <= lets the last word through.
      for (size_t start = 0, end; start <= name.size(); start = end + 1) {
        end = std::min(name.find(' ', start), name.size());
        arguments.push_back(name.substr(start, end - start));
      }
      arguments.push_back(help);
      const auto result = RunQzutil(arguments);
      EXPECT_EQ(result.exitStatus, 0) << name << " " << help << "\n" << result.err;
      // rfind with position 0 is a prefix test: the help must begin with "Usage: qzutil " and the
      // full subcommand name.
      EXPECT_EQ(result.out.rfind("Usage: qzutil " + name, 0), 0u) << result.out;
      EXPECT_NE(result.out.find("-h, --help"), std::string::npos) << result.out;
    }
  }
  // A short letter is shown beside its long name.
  EXPECT_NE(RunQzutil({"download", "-h"}).out.find("-p, --printer QUEUE"), std::string::npos);
}

// Help is read in a terminal 80 columns wide: long option texts and descriptions are filled, each
// continued line at its column, and no line runs past the edge.
TEST_F(CommandLineTest, EveryHelpFitsAnEightyColumnTerminal) {
  // Includes the bare word "package", whose help lists its two subcommands.
  const std::vector<std::vector<std::string>> helps = {{"--help"},
                                                       {"package", "--help"},
                                                       {"printers", "--help"},
                                                       {"package", "show", "--help"},
                                                       {"package", "expand", "--help"},
                                                       {"download", "--help"},
                                                       {"pattern", "--help"},
                                                       {"register", "--help"},
                                                       {"install", "--help"}};
  for (const std::vector<std::string>& arguments : helps) {
    const auto result = RunQzutil(arguments);
    ASSERT_EQ(result.exitStatus, 0) << arguments[0];
    size_t start = 0;
    // Checks each line up to its line break; text after the last break is never checked here,
    // which is why start must reach the output's end afterwards.
    for (size_t end; (end = result.out.find('\n', start)) != std::string::npos; start = end + 1) {
      const std::string line = result.out.substr(start, end - start);
      EXPECT_LE(line.size(), 80u) << arguments[0] << ": " << line;
      // Filling must not leave a blank before a break.
      EXPECT_TRUE(line.empty() || line.back() != ' ') << arguments[0] << ": '" << line << "'";
    }
    EXPECT_EQ(start, result.out.size()) << "the help ends with a line break";
  }
  // A long option text goes on at the option texts' column.
  const std::string download = RunQzutil({"download", "--help"}).out;
  // The option text starts at column 6 and the description at column 30 (6 spaces, 17 characters
  // of option, 7 spaces); the continued line must start at that same column 30.
  EXPECT_NE(
      download.find("      --not-firmware-ok       send a file that is not a firmware package, "
                    "as-is\n                              and without the download command\n"),
      std::string::npos)
      << download;
}

TEST_F(CommandLineTest, TheWordOfTwoWordSubcommandsHasAHelpListingThem) {
  for (const char* help : {"--help", "-h"}) {
    // A subcommand word given alone with help shows a usage that names both subcommands, all on
    // standard output.
    const auto result = RunQzutil({"package", help});
    EXPECT_EQ(result.exitStatus, 0) << help << "\n" << result.err;
    EXPECT_EQ(result.out.rfind("Usage: qzutil package show FILE", 0), 0u) << result.out;
    EXPECT_NE(result.out.find("qzutil package expand FILE OUT"), std::string::npos) << result.out;
    EXPECT_EQ(result.err, "");
  }
}

// Short letters, bundles, shortened long names and options after the arguments all reach the
// command as the long options do.
TEST_F(CommandLineTest, ShortAndShortenedOptionsMeanTheirLongOptions) {
  // The input is plain text, not a package; each expanded copy must match it byte for byte.
  testsupport::WriteFile(root_.File("notes.txt"), "plain text");
  const std::string in = root_.File("notes.txt");
  // The same options given long and after the arguments, bundled as -fj, as separate letters among
  // the arguments, and shortened to --fo and --js before "--".
  const std::vector<std::vector<std::string>> spellings = {
      {"package", "expand", in, root_.File("o1"), "--force", "--json"},
      {"package", "expand", "-fj", in, root_.File("o2")},
      {"package", "expand", in, "-j", root_.File("o3"), "-f"},
      {"package", "expand", "--fo", "--js", "--", in, root_.File("o4")},
  };
  // Run i writes to o(i+1), so a file left by an earlier spelling cannot satisfy a later check.
  for (size_t i = 0; i < spellings.size(); ++i) {
    const auto result = RunQzutil(spellings[i]);
    EXPECT_EQ(result.exitStatus, 0) << i << "\n" << result.err;
    // Output starting with "{" shows that --json reached the command in every spelling.
    EXPECT_EQ(result.out.rfind("{", 0), 0u) << i << "\n" << result.out;
    EXPECT_EQ(testsupport::ReadFile(root_.File("o" + std::to_string(i + 1))), "plain text") << i;
  }
}

// A command line and a piece of text its standard error must contain.
struct UsageCase {
  std::vector<std::string> arguments;
  std::string complaint;
};

TEST_F(CommandLineTest, UsageErrorsExitWithTwoAndSayWhyOnStandardError) {
  // Notable cases: in the bundle -jq only the unknown letter is named; a shortened name is quoted
  // as typed; -j then --json counts as the same option twice; "--server=" is an empty value.
  const std::vector<UsageCase> cases = {
      {{}, "Usage: qzutil"},
      {{"frobnicate"}, "unknown subcommand 'frobnicate'"},
      {{"printers", "--bogus"}, "unknown option '--bogus'"},
      {{"printers", "--json=yes"}, "'--json' takes no value"},
      {{"printers", "--json", "--json"}, "'--json' is given twice"},
      {{"printers", "extra"}, "unexpected argument 'extra'"},
      {{"printers", "--package"}, "'--package' needs a value"},
      {{"printers", "-P"}, "'-P' needs a value"},
      {{"printers", "-q"}, "unknown option '-q'"},
      {{"printers", "-jq"}, "unknown option '-q'"},
      {{"printers", "--js=1"}, "'--js' takes no value"},
      {{"printers", "-p", "Q"}, "unknown option '-p'"},
      {{"printers", "-j", "--json"}, "'--json' is given twice"},
      {{"package"}, "expected one of: show, expand"},
      {{"package", "bake"}, "expected one of: show, expand"},
      {{"package", "show"}, "missing arguments"},
      {{"package", "expand", "a"}, "missing arguments"},
      {{"download", "a.qzf"}, "--printer QUEUE"},
      {{"download", "a.qzf", "--printer", "Q", "--init-memory", "--keep-memory"},
       "cannot be used together"},
      {{"download", "a.qzf", "--printer", "Q", "--printer", "R", "--dry-run", "-"},
       "--dry-run - needs exactly one --printer"},
      {{"download", "a.qzf", "--printer", "Q", "--dry-run", "-", "--json"},
       "cannot be combined with --json"},
      {{"download", "a.qzf", "--printer", "Q", "--all"},
       "--printer and --all cannot be used together"},
      {{"download", "a.qzf", "--all", "--json", "--json-lines"}, "cannot be used together"},
      {{"download", "a.qzf", "--all", "--jobs", "0"}, "--jobs takes a whole number"},
      {{"download", "a.qzf", "--all", "--jobs", "2x"}, "--jobs takes a whole number"},
      {{"--server"}, "--server needs HOST[:PORT]"},
      {{"--server=", "printers"}, "--server needs HOST[:PORT]"},
      {{"install", "--queue", ""}, "--queue is empty"},
      {{"install", "--device-uri", "nowhere"}, "is not valid"},
  };
  for (const UsageCase& c : cases) {
    const auto result = RunQzutil(c.arguments);
    std::string shown;
    for (const std::string& a : c.arguments) shown += a + " ";
    EXPECT_EQ(result.exitStatus, kExitUsage) << shown;
    EXPECT_NE(result.err.find(c.complaint), std::string::npos) << shown << "\n" << result.err;
    // A usage error writes nothing to standard output.
    EXPECT_EQ(result.out, "") << shown;
    if (c.arguments.empty()) continue;  // the program's help
    // "qzutil[ SUBCOMMAND]: REASON", then the hint to the help of the same command.
    const std::string command = result.err.substr(0, result.err.find(": "));
    EXPECT_EQ(command.rfind("qzutil", 0), 0u) << shown << "\n" << result.err;
    const std::string hint = "Try '" + command + " --help'.\n";
    // The size test comes first because compare throws std::out_of_range when its position exceeds
    // the string's size.
    EXPECT_TRUE(result.err.size() >= hint.size() &&
                result.err.compare(result.err.size() - hint.size(), hint.size(), hint) == 0)
        << shown << "\n"
        << result.err;
  }
}

// A word that a usage error names reaches the terminal with its control characters escaped: a
// title or a cleared screen asked for on the command line stays text.
TEST_F(CommandLineTest, UsageErrorsEscapeTheWordsTheyName) {
  const std::string sequences = "\x1b]0;TITLE\a\x1b[2J";
  // Each ESC is written as \x1B and each BEL as \x07, with the other characters left as they are.
  const std::string shown = "\\x1B]0;TITLE\\x07\\x1B[2J";
  const std::vector<UsageCase> cases = {
      {{sequences}, "unknown subcommand '" + shown + "'"},
      {{"printers", "--" + sequences}, "unknown option '--" + shown + "'"},
      {{"printers", sequences}, "unexpected argument '" + shown + "'"},
  };
  for (const UsageCase& c : cases) {
    const auto result = RunQzutil(c.arguments);
    EXPECT_EQ(result.exitStatus, kExitUsage) << c.complaint;
    EXPECT_NE(result.err.find(c.complaint), std::string::npos) << result.err;
    // No raw ESC or BEL byte may appear anywhere on standard error.
    EXPECT_EQ(result.err.find_first_of("\x1b\a"), std::string::npos) << result.err;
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
  // The file uses CRLF line ends and names Backend=cup, which matches no backend.
  testsupport::WriteFile(root_.File("system.ini"), "[Spooler]\r\nBackend=cup\r\n");
  const struct {
    std::vector<std::string> environment;
    const char* named;
  } cases[] = {
      {{"QZ_SPOOLER_BACKEND=embeded"},
       "QZ_SPOOLER_BACKEND=embeded does not name a spooler backend"},
      // A name without "=" unsets the variable (putenv): system.ini decides.
      {{"QZ_SPOOLER_BACKEND"}, "system.ini [Spooler] Backend=cup does not name a spooler backend"},
  };
  // The first case names the variable's value in the complaint; the second unsets it, so the
  // complaint cites system.ini.
  for (const auto& c : cases) {
    const auto result = RunQzutil({"printers", "--json"}, c.environment);
    // An unknown backend ends the run with its own status, not the usage status.
    EXPECT_EQ(result.exitStatus, kExitUnknownBackend) << c.named;
    EXPECT_NE(result.err.find(c.named), std::string::npos) << result.err;
    EXPECT_EQ(result.out, "");
  }
  // Help needs no spooler.
  EXPECT_EQ(RunQzutil({"printers", "--help"}, {"QZ_SPOOLER_BACKEND=x"}).exitStatus, 0);
}

}  // namespace
