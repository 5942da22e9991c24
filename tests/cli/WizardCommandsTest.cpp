// qzutil pattern and register through the process: the jobs the wizard sends for the same inputs
// (the registrations from the table the wizard's own test runs), byte for byte at the embedded
// spooler's port and in the dry run's file; the wizard's messages for refused values; the queues
// the wizard would not offer; DARUVEZO.INI after a registration that reached the printer only.
#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <cstdio>
#include <filesystem>
#include <nlohmann/json.hpp>

#include "platform/CodePage.h"
#include "platform/Profile.h"
#include "tests/cli/QzutilProcess.h"
#include "tests/support/TempRoot.h"
#include "tests/support/TestPrinters.h"
#include "tests/wizard/RegistrationCases.h"
#include "wizard/core/RegistrationJob.h"

using namespace wizard;

namespace {

using nlohmann::json;
using testsupport::FileExists;
using testsupport::InstallTestPrinter;
using testsupport::PortOutput;
using testsupport::ReadFile;
using testsupport::RegistrationCase;
using testsupport::RunQzutil;

// Exit statuses qzutil returns; each must match qzutil's own value.
constexpr int kExitUsage = 2;
constexpr int kExitUnknownPrinter = 13;
constexpr int kExitOutputNotWritten = 15;
constexpr int kExitValueRefused = 21;
constexpr int kExitPrinterRefused = 22;
constexpr int kExitJobFailed = 23;

const std::string kModelDriver = "ORVELLA Color Lumetra QZ";

// Lowercase hex of the SHA-256 of bytes in memory, two digits per byte: 32 bytes give 64
// characters.
std::string Sha256(const std::string& bytes) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  EVP_Digest(bytes.data(), bytes.size(), digest, &length, EVP_sha256(), nullptr);
  std::string hex;
  for (unsigned int i = 0; i < length; ++i) {
    char pair[3];
    std::snprintf(pair, sizeof pair, "%02x", digest[i]);
    hex += pair;
  }
  return hex;
}

// Joins three texts as --x and the other lists take them: "1", "2", "3" gives "1,2,3".
std::string List(const char* const texts[3]) {
  return std::string(texts[0]) + "," + texts[1] + "," + texts[2];
}

// A wizard text as the terminal shows it (the test runs qzutil in a UTF-8 locale).
std::string Shown(const char* utf8) { return platform::Cp932ToUtf8(platform::Utf8ToCp932(utf8)); }

class WizardCommandsTest : public ::testing::Test {
 protected:
  std::string JobFile() const { return root_.File("job.bin"); }
  std::string Settings() const { return root_.File("WINDOWS/DARUVEZO.INI"); }
  // Reads a key of the DARUVEZO.INI section from DARUVEZO.INI; gives "(none)" when the key is not
  // there.
  std::string Setting(const char* key) {
    return platform::profile().GetString("DARUVEZO.INI", key, "(none)", 32, "DARUVEZO.INI");
  }
  // Every byte any job left at a port of the root.
  std::string AllPortOutput() {
    // Output from all three ports, so one comparison with "" shows that no job reached any port
    // these tests use.
    return PortOutput("LPT1:") + PortOutput("LPT2:") + PortOutput("LPT3:");
  }

  testsupport::TempRoot root_;
};

// Each subcommand's help goes to standard output, begins with its usage line and names an option
// of its own.
TEST_F(WizardCommandsTest, EachSubcommandHasItsHelp) {
  const std::pair<const char*, const char*> cases[] = {
      {"pattern", "--printer QUEUE"},
      {"register", "--current-y C,M,Y"},
      {"install", "(Make32PrinterUI)"},  // the INF installation, which needs a dialog
  };
  for (const auto& [command, says] : cases) {
    const auto result = RunQzutil({command, "--help"});
    EXPECT_EQ(result.exitStatus, 0) << command;
    EXPECT_EQ(result.out.rfind(std::string("Usage: qzutil ") + command, 0), 0u) << result.out;
    EXPECT_NE(result.out.find(says), std::string::npos) << result.out;
  }
}

TEST_F(WizardCommandsTest, PatternJobAtThePortAndInTheDryRunFile) {
  ASSERT_TRUE(InstallTestPrinter("Lumetra QZ", kModelDriver, "LPT1:"));

  // The dry run writes the job to the file and sends nothing; the job is built with selector 1,
  // the modelSelector the JSON reports for the model driver.
  const auto dry = RunQzutil({"pattern", "--printer", "Lumetra QZ", "--dry-run", JobFile()});
  ASSERT_EQ(dry.exitStatus, 0) << dry.err;
  EXPECT_EQ(ReadFile(JobFile()), BuildPatternJob(1));
  EXPECT_EQ(PortOutput("LPT1:"), "");
  // 105 is the length that the JSON below also gives for BuildPatternJob(1).
  EXPECT_NE(dry.out.find("pattern job: 105 bytes, SHA-256 " + Sha256(BuildPatternJob(1))),
            std::string::npos)
      << dry.out;
  EXPECT_NE(dry.out.find("(not sent)"), std::string::npos);

  const auto sent = RunQzutil({"pattern", "--printer", "Lumetra QZ", "--json"});
  ASSERT_EQ(sent.exitStatus, 0) << sent.err;
  // The job sent to LPT1: is byte for byte the one the dry run wrote.
  EXPECT_EQ(PortOutput("LPT1:"), BuildPatternJob(1));
  const json result = json::parse(sent.out);
  EXPECT_EQ(result["printer"]["name"], "Lumetra QZ");
  EXPECT_EQ(result["printer"]["driver"], kModelDriver);
  EXPECT_EQ(result["printer"]["modelSelector"], 1);
  EXPECT_EQ(result["printer"]["variant"], "relative");
  EXPECT_EQ(result["job"]["kind"], "pattern");
  EXPECT_EQ(result["job"]["size"], 105);
  EXPECT_EQ(result["job"]["sha256"], Sha256(BuildPatternJob(1)));
  EXPECT_EQ(result["job"]["sent"], true);
  // dryRun is null when the job was sent; in a dry run it holds the file's path.
  EXPECT_TRUE(result["job"]["dryRun"].is_null());
  // A successful send writes nothing to standard error.
  EXPECT_TRUE(sent.err.empty()) << sent.err;
}

// The printer page offers a queue of another driver only with every printer shown.
TEST_F(WizardCommandsTest, AQueueOfAnotherDriverNeedsForceAndTakesTheAbsoluteVariant) {
  // Without --force the queue is refused, the message points to --force, and nothing reaches the
  // port.
  ASSERT_TRUE(InstallTestPrinter("Office", "Some Driver", "LPT2:"));
  const auto refused = RunQzutil({"pattern", "--printer", "Office"});
  EXPECT_EQ(refused.exitStatus, kExitPrinterRefused);
  EXPECT_NE(refused.err.find("--force"), std::string::npos) << refused.err;
  EXPECT_EQ(PortOutput("LPT2:"), "");

  // Forced, the job is built with selector 0, the absolute variant, and the JSON marks the printer
  // as forced.
  const auto forced = RunQzutil({"pattern", "--printer", "Office", "--force", "--json"});
  ASSERT_EQ(forced.exitStatus, 0) << forced.err;
  EXPECT_EQ(PortOutput("LPT2:"), BuildPatternJob(0));
  const json result = json::parse(forced.out);
  EXPECT_EQ(result["printer"]["variant"], "absolute");
  EXPECT_EQ(result["printer"]["forced"], true);

  // A registration without --force is refused even with current values given: no second job at the
  // port and no settings file.
  const auto registration = RunQzutil({"register", "--printer", "Office", "--x", "0,0,0", "--y",
                                       "0,0,0", "--current-x", "1,2,3", "--current-y", "4,5,6"});
  EXPECT_EQ(registration.exitStatus, kExitPrinterRefused);
  EXPECT_EQ(PortOutput("LPT2:"), BuildPatternJob(0));
  EXPECT_FALSE(FileExists(Settings()));
}

// Each registration of the shared table: first as a dry run (the file, nothing at the port or in
// the settings), then sent (the same bytes at the port, the new current values in DARUVEZO.INI).
class SharedRegistrationTest : public WizardCommandsTest,
                               public ::testing::WithParamInterface<RegistrationCase> {
 protected:
  // A case with selector 1 gives corrections only; any other selector needs --force and current
  // values, which the absolute variant requires (see "current settings missing" below).
  std::vector<std::string> Arguments(const RegistrationCase& c) {
    std::vector<std::string> arguments = {
        "register", "--printer", "QZ", "--x", List(c.correctionX), "--y", List(c.correctionY)};
    if (c.modelSelector != 1) {
      arguments.insert(arguments.end(), {"--force", "--current-x", List(c.currentX), "--current-y",
                                         List(c.currentY)});
    }
    return arguments;
  }
};

TEST_P(SharedRegistrationTest, DryRunAndSentJobAreTheWizards) {
  const RegistrationCase& c = GetParam();
  ASSERT_TRUE(InstallTestPrinter("QZ", c.driver, "LPT1:"));
  // The expected job bytes come from the table line that the wizard's own test checks.
  const std::string job = testsupport::RegistrationJobOfLine(c.line);

  std::vector<std::string> dryRun = Arguments(c);
  dryRun.insert(dryRun.end(), {"--dry-run", JobFile(), "--json"});
  const auto dry = RunQzutil(dryRun);
  ASSERT_EQ(dry.exitStatus, 0) << dry.err;
  EXPECT_EQ(ReadFile(JobFile()), job);
  EXPECT_EQ(PortOutput("LPT1:"), "");
  // A dry run writes no settings file.
  EXPECT_FALSE(FileExists(Settings()));
  const json planned = json::parse(dry.out);
  EXPECT_EQ(planned["printer"]["modelSelector"], c.modelSelector);
  EXPECT_EQ(planned["job"]["size"], job.size());
  EXPECT_EQ(planned["job"]["sha256"], Sha256(job));
  EXPECT_EQ(planned["job"]["dryRun"], JobFile());
  EXPECT_EQ(planned["settingsWritten"], false);
  // currentValues is null in a dry run; it is filled in only after a send.
  EXPECT_TRUE(planned["currentValues"].is_null());

  std::vector<std::string> send = Arguments(c);
  send.push_back("--json");
  const auto sent = RunQzutil(send);
  ASSERT_EQ(sent.exitStatus, 0) << sent.err;
  EXPECT_EQ(PortOutput("LPT1:"), job);
  const json result = json::parse(sent.out);
  EXPECT_EQ(result["job"]["sent"], true);
  EXPECT_EQ(result["settingsWritten"], true);
  // The keys follow the X values, then the Y values, in the order cyan, magenta, yellow, the same
  // order the lists and newCurrentX and newCurrentY use.
  const char* const keys[6] = {"CyanX", "MagentaX", "YellowX", "CyanY", "MagentaY", "YellowY"};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(Setting(keys[i]), std::to_string(c.newCurrentX[i])) << keys[i];
    EXPECT_EQ(Setting(keys[3 + i]), std::to_string(c.newCurrentY[i])) << keys[3 + i];
    EXPECT_EQ(result["currentValues"]["x"][i], c.newCurrentX[i]);
    EXPECT_EQ(result["currentValues"]["y"][i], c.newCurrentY[i]);
  }
}

// Each instance is named after its table case.
INSTANTIATE_TEST_SUITE_P(Table, SharedRegistrationTest,
                         ::testing::ValuesIn(testsupport::kRegistrationCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Values the wizard refuses: its messages in its order, or the key its field would not take.
TEST_F(WizardCommandsTest, RefusedValuesCarryTheWizardsMessages) {
  ASSERT_TRUE(InstallTestPrinter("QZ", kModelDriver, "LPT1:"));
  ASSERT_TRUE(InstallTestPrinter("Office", "Some Driver", "LPT2:"));
  // Every message is passed through Shown so that it matches the bytes qzutil prints.
  const std::string currentRange = Shown("現在設定値の有効範囲は-40～40です。");
  const std::string correctionRange = Shown("補正値の有効範囲は-8～8です。");
  const std::string noValue = Shown("有効な値を設定してください。");
  const std::string sumRange =
      Shown("現在設定値と補正値の合計が範囲外です。\n\n有効範囲は-40～40です。");
  // The said texts must appear on standard error in the order listed; notSaid must not appear,
  // which shows the check stopped at the first failure. For example, cyan's current 38 plus
  // correction 3 is 41, outside -40 to 40, so the sum message comes before magenta's out-of-range
  // current 41 is looked at.
  const struct {
    const char* name;
    std::vector<std::string> arguments;
    std::vector<std::string> said;  // in this order
    std::string notSaid;
  } cases[] = {
      {"a correction beyond 8",
       {"--printer", "QZ", "--x", "8.5,0,0", "--y", "0,0,0"},
       {"--x cyan '8.5'", correctionRange},
       noValue},
      {"an empty correction: two messages",
       {"--printer", "QZ", "--x", "0,,0", "--y", "0,0,0"},
       {"--x magenta ''", noValue, correctionRange},
       currentRange},
      {"the Y page is checked after the X page",
       {"--printer", "QZ", "--x", "0,0,0", "--y", "0,0,-9"},
       {"--y yellow '-9'", correctionRange},
       noValue},
      {"a current value beyond 40",
       {"--printer", "Office", "--force", "--x", "0,0,0", "--y", "0,0,0", "--current-x", "41,0,0",
        "--current-y", "0,0,0"},
       {"--current-x cyan '41'", currentRange},
       noValue},
      {"-100 can be typed on the Y page but is refused",
       {"--printer", "Office", "--force", "--x", "0,0,0", "--y", "0,0,0", "--current-x", "0,0,0",
        "--current-y", "-100,0,0"},
       {"--current-y cyan '-100'", currentRange},
       noValue},
      {"the first failing check wins: cyan's sum before magenta's value",
       {"--printer", "Office", "--force", "--x", "3,0,0", "--y", "0,0,0", "--current-x", "38,41,0",
        "--current-y", "0,0,0"},
       {"--current-x cyan '38'", sumRange},
       currentRange},
      {"current settings missing for the absolute variant",
       {"--printer", "Office", "--force", "--x", "0,0,0", "--y", "0,0,0"},
       {"--current-x cyan ''", noValue, currentRange, "use --current-x"},
       correctionRange},
      {"only a 5 behind the point",
       {"--printer", "QZ", "--x", "0.25,0,0", "--y", "0,0,0"},
       {"--x cyan '0.25'", "does not accept '2'"},
       noValue},
      {"no point for the absolute variant",
       {"--printer", "Office", "--force", "--x", "1.5,0,0", "--y", "0,0,0", "--current-x", "0,0,0",
        "--current-y", "0,0,0"},
       {"--x cyan '1.5'", "does not accept '.'"},
       noValue},
      {"three digits do not fit the X page",
       {"--printer", "Office", "--force", "--x", "0,0,0", "--y", "0,0,0", "--current-x", "0,100,0",
        "--current-y", "0,0,0"},
       {"--current-x magenta '100'", "does not accept '0'"},
       noValue},
      {"a plus sign is never typed",
       {"--printer", "QZ", "--x", "+1,0,0", "--y", "0,0,0"},
       {"--x cyan '+1'", "does not accept '+'"},
       noValue},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> arguments = {"register"};
    arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
    const auto result = RunQzutil(arguments);
    EXPECT_EQ(result.exitStatus, kExitValueRefused);
    // Each search starts where the previous text was found, so the order is checked. An ASSERT in
    // this loop returns from the whole test, so later cases and the final checks are skipped after
    // a miss.
    size_t at = 0;
    for (const std::string& text : c.said) {
      at = result.err.find(text, at);
      ASSERT_NE(at, std::string::npos) << text << " in\n" << result.err;
    }
    // For example, "0.25" is refused at its "2" and "+1" at its "+", as the key the field would
    // not take, without the no-value message.
    EXPECT_EQ(result.err.find(c.notSaid), std::string::npos) << result.err;
    EXPECT_EQ(result.out, "");
  }
  // None of the refused values sent a job or wrote the settings file.
  EXPECT_EQ(AllPortOutput(), "");
  EXPECT_FALSE(FileExists(Settings()));
}

// Malformed input exits kExitUsage and points to the subcommand's help.
TEST_F(WizardCommandsTest, MalformedListsAndMisplacedValuesAreUsageErrors) {
  ASSERT_TRUE(InstallTestPrinter("QZ", kModelDriver, "LPT1:"));
  const struct {
    std::vector<std::string> arguments;
    const char* complaint;
  } cases[] = {
      {{"--printer", "QZ", "--x", "1,2", "--y", "0,0,0"}, "'--x 1,2' is not three values"},
      {{"--printer", "QZ", "--x", "0,0,0", "--y", "1,2,3,4"}, "'--y 1,2,3,4' is not three"},
      {{"--printer", "QZ", "--x", "0,0,0", "--y", ""}, "'--y ' is not three values"},
      {{"--printer", "QZ", "--x", "0,0,0", "--y", "0,0,0", "--current-y", "1;2;3"},
       "'--current-y 1;2;3'"},
      {{"--printer", "QZ", "--x", "0,0,0"}, "the option '--y' is required"},
      {{"--x", "0,0,0", "--y", "0,0,0"}, "the option '--printer' is required"},
      {{"--printer", "QZ", "--x", "0,0,0", "--y", "0,0,0", "--current-x", "1,2,3"},
       "--current-x and --current-y are not used"},
  };
  // Lists must hold exactly three comma-separated values; two or four values, an empty list or ";"
  // as separator are refused. Current values for the model driver are refused too, since its
  // variant does not use them.
  for (const auto& c : cases) {
    std::vector<std::string> arguments = {"register"};
    arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
    const auto result = RunQzutil(arguments);
    EXPECT_EQ(result.exitStatus, kExitUsage) << c.complaint;
    EXPECT_NE(result.err.find(c.complaint), std::string::npos) << result.err;
    EXPECT_NE(result.err.find("qzutil register --help"), std::string::npos) << result.err;
  }
  // pattern without --printer is a usage error as well, and nothing reaches LPT1:.
  EXPECT_EQ(RunQzutil({"pattern"}).exitStatus, kExitUsage);
  EXPECT_EQ(PortOutput("LPT1:"), "");
}

// Names from outside find a queue or nothing; what they echo cannot move the terminal's cursor.
TEST_F(WizardCommandsTest, HostileAndUnofferedQueueNames) {
  ASSERT_TRUE(InstallTestPrinter("Lumetra QZ", kModelDriver, "LPT1:"));
  ASSERT_TRUE(InstallTestPrinter("Dept.A", kModelDriver, "LPT2:"));
  // Paths, control sequences, a forged second line, an empty name, bytes that are not text and the
  // page's own entry text all fail to name a queue.
  const struct {
    std::string name;
    int status;
  } cases[] = {
      {"../../WINDOWS/WIN.INI", kExitUnknownPrinter},
      {"/etc/passwd", kExitUnknownPrinter},
      {"Lumetra QZ\x1B[2J", kExitUnknownPrinter},
      {"Lumetra QZ\nqzutil: sent", kExitUnknownPrinter},
      {"", kExitUnknownPrinter},
      {std::string("Lumetra\xFF\xFE"), kExitUnknownPrinter},
      {"Lumetra QZ, on LPT1:", kExitUnknownPrinter},
      {"Dept.A", kExitPrinterRefused},  // offered under "Dept", which names no printer
      {"Dept", kExitUnknownPrinter},
  };
  for (const auto& c : cases) {
    // --force does not change the outcome: it does not make an unknown name known.
    for (const bool force : {false, true}) {
      std::vector<std::string> arguments = {"pattern", "--printer", c.name};
      if (force) arguments.push_back("--force");
      const auto result = RunQzutil(arguments);
      EXPECT_EQ(result.exitStatus, c.status) << c.name;
      // The echoed name never carries ESC or a line break raw, so it can neither move the cursor
      // nor forge a line of qzutil's output.
      EXPECT_EQ(result.err.find('\x1B'), std::string::npos) << result.err;
      EXPECT_EQ(result.err.find("\nqzutil: sent"), std::string::npos) << result.err;
    }
  }
  EXPECT_EQ(AllPortOutput(), "");

  // The spooler's names match without regard to case; the job goes to the queue so named.
  const auto folded = RunQzutil({"pattern", "--printer", "LUMETRA qz", "--json"});
  ASSERT_EQ(folded.exitStatus, 0) << folded.err;
  EXPECT_EQ(json::parse(folded.out)["printer"]["name"], "Lumetra QZ");
  EXPECT_EQ(PortOutput("LPT1:"), BuildPatternJob(1));
}

// "Office.x" enters the page's hidden list as "Office", before the real "Office": picking the
// entry "Office, on LPT1:" would make "Office.x" the current printer.
TEST_F(WizardCommandsTest, AnEntryThatWouldChooseAnotherPrinterIsRefused) {
  ASSERT_TRUE(InstallTestPrinter("Office.x", kModelDriver, "LPT2:"));
  ASSERT_TRUE(InstallTestPrinter("Office", kModelDriver, "LPT1:"));
  const auto result = RunQzutil({"pattern", "--printer", "Office"});
  EXPECT_EQ(result.exitStatus, kExitPrinterRefused);
  // The refusal names the printer that picking the entry would have chosen.
  EXPECT_NE(result.err.find("'Office.x'"), std::string::npos) << result.err;
  EXPECT_EQ(AllPortOutput(), "");
}

// With no queue installed, the wizard's notice is shown and the exit status is
// kExitUnknownPrinter.
TEST_F(WizardCommandsTest, WithoutAnyPrinterTheWizardsNoticeIsShown) {
  const auto result = RunQzutil({"pattern", "--printer", "QZ"});
  EXPECT_EQ(result.exitStatus, kExitUnknownPrinter);
  EXPECT_NE(result.err.find(Shown("調整を行う前にプリンタドライバをインストールしてください。")),
            std::string::npos)
      << result.err;
}

// A job that does not reach the printer is a failure, and DARUVEZO.INI stays as it was.
TEST_F(WizardCommandsTest, FailuresLeaveTheSettingsUntouched) {
  ASSERT_TRUE(InstallTestPrinter("QZ", kModelDriver, "LPT1:"));
  // CRLF line ends as written; the file must be byte for byte the same at the end.
  const std::string before = "[DARUVEZO.INI]\r\nAppearance=Maximize\r\nCyanX=7\r\n";
  testsupport::WriteFile(Settings(), before);
  // 1.5 is accepted for the model driver, whose values may end in .5.
  const std::vector<std::string> registration = {"register", "--printer", "QZ",   "--x",
                                                 "1.5,0,0",  "--y",       "0,0,0"};

  std::vector<std::string> unwritable = registration;
  // The dry-run file cannot be created, so the command exits kExitOutputNotWritten and names the
  // path on standard error.
  unwritable.insert(unwritable.end(), {"--dry-run", root_.File("no/such/folder/job.bin")});
  const auto notWritten = RunQzutil(unwritable);
  EXPECT_EQ(notWritten.exitStatus, kExitOutputNotWritten);
  EXPECT_NE(notWritten.err.find("no/such/folder/job.bin"), std::string::npos);

  // Mapping LPT1: to /dev/full makes every write to the port fail, since that device refuses
  // writes with no space left; register and pattern both then exit kExitJobFailed.
  platform::profile().WriteString("Ports", "LPT1:", "/dev/full", "C:\\system.ini");
  const auto failed = RunQzutil(registration);
  EXPECT_EQ(failed.exitStatus, kExitJobFailed);
  EXPECT_NE(failed.err.find(Shown("送信に失敗しました。")), std::string::npos) << failed.err;
  EXPECT_EQ(failed.out, "");
  EXPECT_EQ(RunQzutil({"pattern", "--printer", "QZ"}).exitStatus, kExitJobFailed);

  // Neither failure touched the settings file.
  EXPECT_EQ(ReadFile(Settings()), before);
}

// The printer has taken the values but the settings file cannot keep them: not a success.
TEST_F(WizardCommandsTest, SettingsThatCannotBeWrittenAreAFailure) {
  ASSERT_TRUE(InstallTestPrinter("QZ", kModelDriver, "LPT1:"));
  // A folder at the settings path makes writing the file fail only after the job has been sent.
  std::filesystem::create_directories(Settings());  // in the way of the file
  const auto result =
      RunQzutil({"register", "--printer", "QZ", "--x", "1.5,0,0", "--y", "0,0,0", "--json"});
  EXPECT_EQ(result.exitStatus, kExitOutputNotWritten);
  EXPECT_NE(result.err.find("DARUVEZO.INI"), std::string::npos) << result.err;
  // The whole job reached the port, 149 bytes, so sent is true while settingsWritten is false.
  EXPECT_EQ(PortOutput("LPT1:").size(), 149u);
  // Unlike the refused cases, this failure still writes its JSON document to standard output.
  const json document = json::parse(result.out);
  EXPECT_EQ(document["job"]["sent"], true);
  EXPECT_EQ(document["settingsWritten"], false);
}

}  // namespace
