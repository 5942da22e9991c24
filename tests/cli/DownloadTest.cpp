// qzutil download through its process, against the embedded spooler's port file: the job bytes
// for each way the wrap and the memory choice are decided, the dry run's file and summary, the
// log, several printers, the refusals, bad input and Ctrl-C, also while a CUPS scheduler stalls.
#include <dirent.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "platform/CodePage.h"
#include "platform/Profile.h"
#include "tests/cli/QzutilProcess.h"
#include "tests/cli/TerminalScreen.h"
#include "tests/support/DownloadJobs.h"
#include "tests/support/Mscompress.h"
#include "tests/support/PrivateCups.h"
#include "tests/support/TempRoot.h"
#include "tests/support/TestPrinters.h"

namespace {

using nlohmann::json;
using testsupport::DownloadJob;
using testsupport::InstallTestPrinter;
using testsupport::PortOutput;
using testsupport::ReadFile;
using testsupport::RunQzutil;
using testsupport::Screen;
using testsupport::ShowsAPhase;

const std::string kModelDriver = "ORVELLA Color Lumetra QZ";
const std::string kGenericDriver = "ORVELLA Printer Driver";

// Exit statuses (cli/ExitStatus.h).
constexpr int kExitPackageNotOpened = 3;
constexpr int kExitTemporaryFile = 4;
constexpr int kExitTooLarge = 6;
constexpr int kExitNotFirmware = 10;
constexpr int kExitAborted = 11;
constexpr int kExitUnknownPrinter = 13;
constexpr int kExitWarningRefused = 14;
constexpr int kExitOutputNotWritten = 15;

const std::string kFinished = "ダウンロードが終了しました";
// The job's state once it is `wanted`, or as it is after five seconds.
std::string WaitForJobState(const testsupport::PrivateCups& scheduler, uint32_t jobId,
                            const std::string& wanted) {
  std::string state = scheduler.JobState(jobId);
  for (int tries = 0; tries < 50 && state != wanted; ++tries) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    state = scheduler.JobState(jobId);
  }
  return state;
}

class DownloadTest : public ::testing::Test {
 protected:
  DownloadTest() {
    EXPECT_TRUE(InstallTestPrinter("QZ", kModelDriver, "LPT1:"));
    EXPECT_TRUE(InstallTestPrinter("QZ serial", kModelDriver, "COM1:"));
    EXPECT_TRUE(InstallTestPrinter("Generic", kGenericDriver, "LPT2:"));
  }

  // A firmware package in the root's pkg/ folder; its path.
  std::string Package(const std::string& data, const std::string& extra = "") {
    const std::string path = root_.File("pkg/V210.QZF");
    testsupport::WriteFile(path,
                           "[KV_DownLoad]\r\nFileFormat=QZF\r\nDownLoadDesc=Controller\r\n"
                           "DownLoadVersion=2.10\r\nDownLoadPrinter=" +
                               kModelDriver + "\r\n" + extra + "\x1A" + data);
    return path;
  }
  std::string Log() { return ReadFile(root_.File("PROGRAMS/KESTRUP/DownLoad.log")); }
  std::vector<std::string> TempFiles() {
    std::vector<std::string> names;
    if (DIR* dir = ::opendir(root_.File("TEMP").c_str())) {
      while (dirent* entry = ::readdir(dir)) {
        if (entry->d_name[0] != '.') names.push_back(entry->d_name);
      }
      ::closedir(dir);
    }
    return names;
  }

  testsupport::TempRoot root_;
  const std::string data_ = testsupport::FirmwareData(5000);
};

struct WrapCase {
  const char* name;
  std::string queue;
  std::vector<std::string> options;
  bool settingsAllowCommand;
  bool packageAllowsCommand;
  bool wrapped;
  bool initializeMemory;
};

TEST_F(DownloadTest, JobBytesFollowThePrinterTheSettingsAndThePackage) {
  const std::vector<WrapCase> cases = {
      {"default: wrapped, memory initialised", "QZ", {}, true, true, true, true},
      {"--init-memory", "QZ", {"--init-memory"}, true, true, true, true},
      {"--keep-memory", "QZ", {"--keep-memory"}, true, true, true, false},
      {"--bare", "QZ", {"--bare"}, true, true, false, true},
      {"EnableCommand=0 in KESTRUP.INI", "QZ", {}, false, true, false, true},
      {"EnableCommand=0 in the package", "QZ", {}, true, false, false, true},
      {"model on a serial port", "QZ serial", {}, true, true, true, true},
      {"generic driver, forced", "Generic", {"--force", "--keep-memory"}, true, true, false, false},
  };
  for (const WrapCase& c : cases) {
    SCOPED_TRACE(c.name);
    testsupport::TempRoot root;  // a fresh root per case
    ASSERT_TRUE(InstallTestPrinter(c.queue, c.queue == "Generic" ? kGenericDriver : kModelDriver,
                                   c.queue == "QZ serial" ? "COM1:" : "LPT1:"));
    if (!c.settingsAllowCommand) {
      platform::profile().WriteString("KESTRUP.INI", "EnableCommand", std::string("0"),
                                      "KESTRUP.INI");
    }
    // The package is meant for both drivers, each name quoted as packages name several.
    const std::string package = root.File("pkg/V210.QZF");
    testsupport::WriteFile(package, "[KV_DownLoad]\r\nFileFormat=QZF\r\nDownLoadPrinter=\"" +
                                        kModelDriver + "\",\"" + kGenericDriver + "\"\r\n" +
                                        (c.packageAllowsCommand ? "" : "EnableCommand=0\r\n") +
                                        "\x1A" + data_);
    const std::string expected = DownloadJob(data_, c.wrapped, c.initializeMemory);

    std::vector<std::string> dryRun{"download", package,     "--printer",
                                    c.queue,    "--dry-run", root.File("job.bin")};
    dryRun.insert(dryRun.end(), c.options.begin(), c.options.end());
    const auto dry = RunQzutil(dryRun);
    EXPECT_EQ(dry.exitStatus, 0) << dry.err;
    EXPECT_TRUE(ReadFile(root.File("job.bin")) == expected);
    EXPECT_EQ(PortOutput(c.queue == "QZ serial" ? "COM1:" : "LPT1:"), "");
    EXPECT_FALSE(testsupport::FileExists(root.File("PROGRAMS/KESTRUP/DownLoad.log")));

    std::vector<std::string> real{"download", package, "--printer", c.queue};
    real.insert(real.end(), c.options.begin(), c.options.end());
    const auto sent = RunQzutil(real);
    EXPECT_EQ(sent.exitStatus, 0) << sent.err;
    EXPECT_TRUE(PortOutput(c.queue == "QZ serial" ? "COM1:" : "LPT1:") == expected);
    EXPECT_TRUE(testsupport::FileExists(root.File("PROGRAMS/KESTRUP/DownLoad.log")));
  }
}

TEST_F(DownloadTest, APackagesPrinterLinesAndIconsDecideTheWrapAsInTheWindow) {
  ASSERT_TRUE(InstallTestPrinter("Model X on COM2", "Model X", "COM2:"));
  // Unknown to the driver table, the queue draws the driver warning.
  const std::string plain = root_.File("pkg/PLAIN.QZF");
  testsupport::WriteFile(plain,
                         "[KV_DownLoad]\r\nFileFormat=QZF\r\nDownLoadPrinter=Model X\r\n"
                         "\x1A" +
                             data_);
  EXPECT_EQ(RunQzutil({"download", plain, "--printer", "Model X on COM2"}).exitStatus,
            kExitWarningRefused);

  // A package that brings the model's line and icon makes it known, takes the command.
  testsupport::WriteFile(root_.File("pkg/modelx.ico"), std::string("\0\0\1\0\1\0", 6) + "icon");
  const std::string package = root_.File("pkg/MODELX.QZF");
  testsupport::WriteFile(package,
                         "[KV_DownLoad]\r\nFileFormat=QZF\r\nDownLoadPrinter=Model X\r\n"
                         "[Printers]\r\nModel X=modelx.ico,1\r\n\x1A" +
                             data_);
  const auto result = RunQzutil({"download", package, "--printer", "Model X on COM2"});
  EXPECT_EQ(result.exitStatus, 0) << result.err;
  EXPECT_TRUE(PortOutput("COM2:") == DownloadJob(data_, true, true));
  EXPECT_EQ(platform::profile().GetString("Printers", "Model X", "", 256, "KESTRUP.INI"),
            "modelx.ico,1");
  EXPECT_TRUE(testsupport::FileExists(root_.File("PROGRAMS/KESTRUP/modelx.ico")));
}

TEST_F(DownloadTest, DryRunSummarisesTheJobItWrote) {
  const auto result = RunQzutil({"download", Package(data_), "--printer", "QZ", "--dry-run",
                                 root_.File("job.bin"), "--json"});
  ASSERT_EQ(result.exitStatus, 0) << result.err;
  const json summary = json::parse(result.out)["results"][0]["dryRun"];
  EXPECT_EQ(summary["size"], 52 + 11 + 5000 + 7);
  EXPECT_EQ(summary["wrapped"], true);
  EXPECT_EQ(summary["prologue"].get<std::string>().substr(0, 17), "1b 01 40 45 4a 4c");
  EXPECT_EQ(summary["lengthCommand"], "Uf00005000*");
  EXPECT_EQ(summary["dataSize"], 5000);
  EXPECT_EQ(summary["closingCommand"], "Ug,1,1*");
  // The data's digest, as sha256sum gives it for the data alone.
  testsupport::WriteFile(root_.File("data.bin"), data_);
  FILE* pipe = ::popen(("sha256sum " + root_.File("data.bin")).c_str(), "r");
  char digest[65] = {};
  ASSERT_EQ(std::fread(digest, 1, 64, pipe), 64u);
  ::pclose(pipe);
  EXPECT_EQ(summary["dataSha256"], digest);
}

TEST_F(DownloadTest, ASuccessIsReportedAndLoggedOnce) {
  const std::string package = Package(data_);
  const auto result = RunQzutil({"download", package, "--printer", "QZ", "--json"});
  ASSERT_EQ(result.exitStatus, 0) << result.err;
  const json document = json::parse(result.out);
  EXPECT_EQ(document["package"]["status"], 0);
  const json& only = document["results"][0];
  EXPECT_EQ(only["printer"], "QZ");
  EXPECT_EQ(only["status"], 0);
  EXPECT_EQ(only["exit"], 0);
  EXPECT_EQ(only["message"], "ダウンロードが終了しました。");
  EXPECT_EQ(only["wrapped"], true);
  EXPECT_NE(only["instructions"].get<std::string>().find("ｽﾃｰﾀｽｼｰﾄ"), std::string::npos);
  // One section, the package as named and its state, the queue and its port.
  const std::string log = Log();
  EXPECT_EQ(log.find("\n[", log.find('[') + 1), std::string::npos) << log;
  EXPECT_NE(log.find(package + ",Controller 2.10=QZ,LPT1:"), std::string::npos) << log;
  // Progress went to standard error, never into the JSON.
  EXPECT_NE(result.err.find("QZ: " + std::string("スプーラに送信中") + " 100%"), std::string::npos);
  EXPECT_TRUE(TempFiles().empty());
}

TEST_F(DownloadTest, SeveralPrintersRunInTurnAndTheFirstFailureSetsTheExitStatus) {
  const auto result = RunQzutil({"download", Package(data_), "--printer", "Generic", "--printer",
                                 "nowhere", "--printer", "qz", "--json"});
  EXPECT_EQ(result.exitStatus, kExitWarningRefused);
  const json results = json::parse(result.out)["results"];
  ASSERT_EQ(results.size(), 3u);
  EXPECT_EQ(results[0]["exit"], kExitWarningRefused);
  EXPECT_TRUE(results[0]["status"].is_null());
  EXPECT_NE(results[0]["message"].get<std::string>().find("ﾊﾞｰｼﾞｮﾝｱｯﾌﾟ対象機種のドライバ"),
            std::string::npos);
  EXPECT_EQ(results[1]["exit"], kExitUnknownPrinter);
  // A name matched without regard to case, as the spooler matches it.
  EXPECT_EQ(results[2]["printer"], "QZ");
  EXPECT_EQ(results[2]["status"], 0);
  EXPECT_EQ(PortOutput("LPT2:"), "");
  EXPECT_TRUE(PortOutput("LPT1:") == DownloadJob(data_, true, true));
  EXPECT_NE(result.err.find("use --force"), std::string::npos);
}

// A printer whose own name holds "@" is that printer, not a queue on another scheduler.
TEST_F(DownloadTest, APrinterNamedWithAnAtSignIsNoSchedulerName) {
  ASSERT_TRUE(InstallTestPrinter("QZ@2F", kModelDriver, "LPT3:"));
  const auto result = RunQzutil({"download", Package(data_), "--printer", "QZ@2F"});
  EXPECT_EQ(result.exitStatus, 0) << result.err;
  EXPECT_TRUE(PortOutput("LPT3:") == DownloadJob(data_, true, true));
}

TEST_F(DownloadTest, BadInputIsRefusedWithItsOwnExitStatus) {
  const std::string notFirmware = root_.File("pkg/README.TXT");
  testsupport::WriteFile(notFirmware, "just text");
  struct Case {
    const char* name;
    std::vector<std::string> arguments;
    int exit;
    std::string complaint;
  };
  const std::vector<Case> cases = {
      {"missing package",
       {root_.File("pkg/NONE.QZF"), "--printer", "QZ"},
       kExitPackageNotOpened,
       "No such file or directory"},
      {"a folder", {root_.File("pkg"), "--printer", "QZ"}, kExitPackageNotOpened, "Is a directory"},
      {"not firmware", {notFirmware, "--printer", "QZ"}, kExitNotFirmware, "use --force"},
      {"unknown queue",
       {Package(data_), "--printer", "QZ2"},
       kExitUnknownPrinter,
       "QZ2: no printer queue of that name"},
      {"hostile queue",
       {Package(data_), "--printer", "../../QZ\n\x1B[2J"},
       kExitUnknownPrinter,
       "../../QZ\\x0A\\x1B[2J: no printer queue"},
      {"not code page 932",
       {Package(data_), "--printer", "QZ\xC3"},
       kExitUnknownPrinter,
       "QZ\\xC3: no printer queue"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> arguments{"download"};
    arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
    // The system's reasons in the words the cases spell (a Japanese locale translates them).
    const auto result = RunQzutil(arguments, {"LC_ALL=C.UTF-8"});
    EXPECT_EQ(result.exitStatus, c.exit);
    EXPECT_NE(result.err.find(c.complaint), std::string::npos) << result.err;
    EXPECT_EQ(PortOutput("LPT1:"), "");
    EXPECT_TRUE(TempFiles().empty());
  }
  EXPECT_FALSE(testsupport::FileExists(root_.File("PROGRAMS/KESTRUP/DownLoad.log")));

  // Forced, a file that is not firmware is sent whole and bare.
  const auto forced = RunQzutil({"download", notFirmware, "--printer", "QZ", "--force"});
  EXPECT_EQ(forced.exitStatus, 0) << forced.err;
  EXPECT_EQ(PortOutput("LPT1:"), "just text");
}

TEST_F(DownloadTest, ProgressIsABarOnATerminalAndLinesOtherwise) {
  testsupport::QzutilProcess terminal({"download", Package(data_), "--printer", "QZ"}, {}, true);
  const auto drawn = terminal.Finish();
  ASSERT_EQ(drawn.exitStatus, 0) << drawn.err;
  // Redrawn in place: a carriage return before each state, the bar full at the end.
  EXPECT_NE(drawn.err.find("\rQZ: スプーラに送信中 [##############################] 100%"),
            std::string::npos)
      << drawn.err;
  EXPECT_EQ(drawn.err.find("スプーラに送信中 100%\n"), std::string::npos);

  const auto lines = RunQzutil({"download", Package(data_), "--printer", "QZ"});
  EXPECT_EQ(lines.err.find('\r'), std::string::npos);
  // Each line with the bytes sent and the rate.
  EXPECT_NE(lines.err.find("QZ: スプーラに送信中 0%  0 bytes  "), std::string::npos) << lines.err;
  EXPECT_NE(lines.err.find("\nQZ: スプーラに送信中 10%  512 bytes  "), std::string::npos)
      << lines.err;
}

TEST_F(DownloadTest, DataTooLongForTheLengthCommandIsRefusedBeforeAnythingIsSent) {
  // 100,000,000 bytes do not fit the eight digits of the length command.
  const std::string package = root_.File("pkg/BIG.QZF");
  testsupport::WriteFile(
      package, "[KV_DownLoad]\r\nFileFormat=QZF\r\nDownLoadPrinter=" + kModelDriver + "\r\n\x1A");
  ASSERT_EQ(::truncate(package.c_str(), static_cast<off_t>(ReadFile(package).size() + 100000000)),
            0);
  const auto wrapped = RunQzutil({"download", package, "--printer", "QZ", "--json"});
  EXPECT_EQ(wrapped.exitStatus, kExitTooLarge) << wrapped.err;
  EXPECT_EQ(json::parse(wrapped.out)["results"][0]["status"], 20);
  EXPECT_EQ(PortOutput("LPT1:"), "");
  EXPECT_TRUE(TempFiles().empty());
}

TEST_F(DownloadTest, ADryRunSaysWhatItWroteAndNothingAboutAPrinter) {
  const std::string job = root_.File("job.bin");
  const auto result = RunQzutil({"download", Package(data_), "--printer", "QZ", "--dry-run", job});
  ASSERT_EQ(result.exitStatus, 0) << result.err;
  EXPECT_TRUE(ReadFile(job) == DownloadJob(data_, true, true));
  EXPECT_EQ(result.out.rfind("  dry run:         5070 bytes written to " + job + "\n", 0), 0u)
      << result.out;
  EXPECT_EQ(result.out.find(kFinished), std::string::npos) << result.out;
  EXPECT_EQ(result.out.find("QZ:"), std::string::npos) << result.out;
  EXPECT_EQ(result.out.find("ｽﾃｰﾀｽｼｰﾄ"), std::string::npos) << result.out;
  // No worker ran: nothing was spooled, so no phase of a download was shown.
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(PortOutput("LPT1:"), "");

  const auto json =
      RunQzutil({"download", Package(data_), "--printer", "QZ", "--dry-run", job, "--json"});
  const auto first = json::parse(json.out)["results"][0];
  EXPECT_TRUE(first["message"].is_null());
  EXPECT_TRUE(first["instructions"].is_null());
  EXPECT_EQ(first["dryRun"]["size"], 5070);
}

// --force allows both an unfit printer and a file that is not firmware; each has its own
// override, which allows that one only.
TEST_F(DownloadTest, EachOverrideAllowsItsOwnRefusalOnly) {
  const std::string hello = root_.File("pkg/hello.txt");
  testsupport::WriteFile(hello, "hello");
  const std::string package = Package(data_);
  struct Case {
    const char* name;
    std::string file;
    std::vector<std::string> options;
    int exit;
    std::string sent;  // what reached the unfit printer's port
  };
  const std::vector<Case> cases = {
      {"text, unfit allowed", hello, {"--allow-unfit-printer"}, kExitNotFirmware, ""},
      {"text, not firmware allowed", hello, {"--not-firmware-ok"}, kExitWarningRefused, ""},
      {"text, both allowed", hello, {"--allow-unfit-printer", "--not-firmware-ok"}, 0, "hello"},
      {"text, forced", hello, {"--force"}, 0, "hello"},
      {"package, unfit allowed",
       package,
       {"--allow-unfit-printer"},
       0,
       DownloadJob(data_, false, true)},
      {"package, not firmware allowed", package, {"--not-firmware-ok"}, kExitWarningRefused, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ::unlink(root_.File("ports/LPT2.out").c_str());
    std::vector<std::string> arguments{"download", c.file, "--printer", "Generic"};
    arguments.insert(arguments.end(), c.options.begin(), c.options.end());
    const auto result = RunQzutil(arguments);
    EXPECT_EQ(result.exitStatus, c.exit) << result.err;
    EXPECT_TRUE(PortOutput("LPT2:") == c.sent);
  }
}

// With several printers a dry run's OUT is a folder (made when missing) with a file per queue,
// named after the queue and never leaving the folder; "-" is standard output, with the summary
// on standard error.
TEST_F(DownloadTest, ADryRunWritesAFilePerQueueOrToStandardOutput) {
  ASSERT_TRUE(InstallTestPrinter("../up", kModelDriver, "LPT3:"));
  const std::string folder = root_.File("jobs");
  const auto several = RunQzutil({"download", Package(data_), "-p", "QZ", "-p", "QZ serial", "-p",
                                  "../up", "--keep-memory", "--dry-run", folder, "--json"});
  ASSERT_EQ(several.exitStatus, 0) << several.err;
  const json results = json::parse(several.out)["results"];
  const std::vector<std::string> files = {"QZ.job", "QZ serial.job", "_.._up.job"};
  for (size_t i = 0; i < files.size(); ++i) {
    SCOPED_TRACE(files[i]);
    EXPECT_TRUE(ReadFile(folder + "/" + files[i]) == DownloadJob(data_, true, false));
    EXPECT_EQ(results[i]["dryRun"]["output"], folder + "/" + files[i]);
  }
  EXPECT_FALSE(testsupport::FileExists(root_.File("up.job")));
  EXPECT_EQ(PortOutput("LPT1:") + PortOutput("COM1:") + PortOutput("LPT3:"), "");

  const auto standard = RunQzutil({"download", Package(data_), "-p", "QZ", "--dry-run", "-"});
  ASSERT_EQ(standard.exitStatus, 0) << standard.err;
  EXPECT_TRUE(standard.out == DownloadJob(data_, true, true));
  EXPECT_NE(standard.err.find("  dry run:         5070 bytes written to -\n"), std::string::npos)
      << standard.err;
  EXPECT_TRUE(TempFiles().empty());
}

TEST_F(DownloadTest, ADryRunThatCannotWriteItsFileFails) {
  // The system's reason in the words the test spells (a Japanese locale translates it).
  const auto result = RunQzutil(
      {"download", Package(data_), "--printer", "QZ", "--dry-run", root_.File("no/such/job.bin")},
      {"LC_ALL=C.UTF-8"});
  EXPECT_EQ(result.exitStatus, kExitOutputNotWritten);
  EXPECT_EQ(result.err,
            "qzutil: " + root_.File("no/such/job.bin") + ": No such file or directory\n");
  // Nothing of a failed download: no status line, no power-cycle instructions.
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(PortOutput("LPT1:"), "");
  EXPECT_FALSE(testsupport::FileExists(root_.File("PROGRAMS/KESTRUP/DownLoad.log")));
}

TEST_F(DownloadTest, TheTerminalEndsWithTheOutcomeNeverAStalePhase) {
  testsupport::QzutilProcess success({"download", Package(data_), "--printer", "QZ"}, {}, true);
  const auto sent = success.Finish();
  ASSERT_EQ(sent.exitStatus, 0) << sent.err;
  EXPECT_FALSE(ShowsAPhase(Screen(sent.err))) << sent.err;
  EXPECT_EQ(Screen(sent.out).front(), "QZ: status 0: ダウンロードが終了しました。");
}

// The same download under a locale that is not Japanese reads in English, and sends and logs
// exactly what it does under Japanese.
TEST_F(DownloadTest, OtherLocalesReadInEnglishAndSendTheSameJob) {
  const std::string package = Package(data_);
  const auto japanese = RunQzutil({"download", package, "--printer", "QZ"});
  ASSERT_EQ(japanese.exitStatus, 0) << japanese.err;
  EXPECT_EQ(japanese.out.rfind("QZ: status 0: ダウンロードが終了しました。\n", 0), 0u)
      << japanese.out;
  EXPECT_NE(japanese.err.find("QZ: スプーラに送信中 100%"), std::string::npos) << japanese.err;
  const std::string job = PortOutput("LPT1:");
  const std::string logLine = package + ",Controller 2.10=QZ,LPT1:";
  ASSERT_NE(Log().find(logLine), std::string::npos) << Log();

  // (A name without "=" unsets the variable.)
  const std::vector<std::vector<std::string>> locales = {
      {"LC_ALL=C"},
      {"LC_ALL", "LC_MESSAGES=POSIX", "LANG=ja_JP.UTF-8"},
      {"LC_ALL=en_US.UTF-8"},
      {"QZ_LANGUAGE=en"}};
  std::string expectedPort = job;
  for (const std::vector<std::string>& locale : locales) {
    SCOPED_TRACE(locale.back());
    const auto english = RunQzutil({"download", package, "--printer", "QZ"}, locale);
    ASSERT_EQ(english.exitStatus, 0) << english.err;
    EXPECT_EQ(english.out,
              "QZ: status 0: The download finished.\n"
              "  Wait about one minute while the printer finishes the update.\n"
              "  The printer then prints a status sheet automatically.\n"
              "  Check the bottom left of the status sheet to confirm that the printer now has "
              "the expected version.\n");
    EXPECT_NE(english.err.find("QZ: Sending to the spooler 100%"), std::string::npos)
        << english.err;
    EXPECT_EQ(english.err.find("\\x"), std::string::npos) << english.err;
    expectedPort += job;
    EXPECT_TRUE(PortOutput("LPT1:") == expectedPort);
  }
  // Every entry of the log names the same package, state, queue and port.
  const std::string log = Log();
  for (size_t at = log.find('\n'); at != std::string::npos; at = log.find('\n', at + 1)) {
    const std::string line = log.substr(at + 1, log.find('\r', at + 1) - at - 1);
    if (!line.empty() && line[0] != '[') {
      EXPECT_EQ(line, logLine);
    }
  }
}

TEST_F(DownloadTest, ADamagedPackageKeepsItsStatusAndSaysWhatWasFound) {
  std::string data;
  for (int i = 0; i < 20000; ++i) data += std::to_string(i * 7919 % 10007) + ",";
  const std::string whole = testsupport::WriteCompressed(
      root_.File("pkg/V300.QZF"),
      "[KV_DownLoad]\r\nFileFormat=QZF\r\nDownLoadPrinter=" + kModelDriver + "\r\n\x1A" + data);
  ASSERT_GT(ReadFile(whole).size(), 1000u);
  ASSERT_EQ(::truncate(whole.c_str(), 1000), 0);
  const auto result = RunQzutil({"download", whole, "--printer", "QZ"});
  EXPECT_EQ(result.exitStatus, kExitTemporaryFile);
  EXPECT_EQ(result.err, "qzutil: " + whole +
                            ": status 18: 一時ファイルが作成できません。 (the compressed data "
                            "ends early or runs past the length its header states)\n");
  EXPECT_EQ(PortOutput("LPT1:"), "");
}

// Ctrl-C while the CUPS scheduler stalls (stopped), in each phase of the download, with a time
// limit of 20 s on every call: qzutil gives up its waits at once, leaves TEMP/ empty, and the
// scheduler cancels the job as soon as it goes on. A second signal ends qzutil before it is done
// and still takes the temporary files with it; a job whose document never arrived whole is left
// no way to print.
TEST_F(DownloadTest, CtrlCWhileTheCupsSchedulerStallsEndsTheDownloadAndItsJob) {
  // Enough data that the scheduler stops while the job is still being sent.
  const std::string package = Package(testsupport::FirmwareData(32 * 1024 * 1024));
  const std::string sending = "スプーラに送信中";
  for (const std::string& phase : {sending, std::string("ダウンロード中")}) {
    for (const int second : {0, SIGINT, SIGTERM}) {
      SCOPED_TRACE(phase + ", second signal " + std::to_string(second));
      testsupport::CupsSpoolerInUse cups;
      // The job waits on a printer that is switched off while it is followed.
      cups.Scheduler().AddQueue("QZ", testsupport::SwitchedOffPrinterUri());
      testsupport::QzutilResult result;
      {
        testsupport::QzutilProcess process({"download", package, "--printer", "QZ", "--force"},
                                           {"QZ_CUPS_TIMEOUT=20"});
        ASSERT_TRUE(process.WaitForError(phase, std::chrono::seconds(60)));
        cups.Scheduler().Freeze();
        std::this_thread::sleep_for(std::chrono::milliseconds(300));  // qzutil waits on it now
        process.Signal(SIGINT);
        if (second != 0) process.Signal(second);
        result = process.Finish();
      }
      const std::vector<std::string> left = TempFiles();
      cups.Scheduler().Thaw();
      EXPECT_TRUE(left.empty()) << left.size() << " files left";
      if (phase == sending) {
        EXPECT_EQ(result.err.find("ダウンロード中"), std::string::npos) << result.err;
      }
      if (second == 0) {
        EXPECT_EQ(result.exitStatus, kExitAborted) << result.err;
        EXPECT_NE(result.out.find("QZ: status 4096: ダウンロードが中断されました。"),
                  std::string::npos)
            << result.out;
        EXPECT_EQ(WaitForJobState(cups.Scheduler(), 1, "canceled"), "canceled");
      } else if (phase == sending) {
        // Cancelled, or held without its document until the scheduler ends it.
        const std::string state = WaitForJobState(cups.Scheduler(), 1, "canceled");
        EXPECT_TRUE(state == "canceled" || state == "pending-held") << state;
      }
    }
  }
  EXPECT_FALSE(testsupport::FileExists(root_.File("PROGRAMS/KESTRUP/DownLoad.log")));
}

// A package in a folder with a UTF-8 name finds its data file beside it, and the log names it
// as code page 932 text, as the window's does.
TEST_F(DownloadTest, APackageInAUtf8FolderIsDownloadedAndLoggedAsText) {
  const std::string folder = root_.File("pkg/ダウンロード");
  testsupport::WriteFile(folder + "/V100.DAT", data_);
  testsupport::WriteFile(folder + "/V100.QZF",
                         "[KV_DownLoad]\r\nFileFormat=QZF\r\nDownLoadDesc=Controller\r\n"
                         "DownLoadVersion=1.00\r\nDownLoadFile=V100.DAT\r\nDownLoadPrinter=" +
                             kModelDriver + "\r\n");
  const auto result = RunQzutil({"download", folder + "/V100.QZF", "--printer", "QZ"});
  ASSERT_EQ(result.exitStatus, 0) << result.err;
  EXPECT_TRUE(PortOutput("LPT1:") == DownloadJob(data_, true, true));
  const std::string logged = root_.File("pkg/") + platform::Utf8ToCp932("ダウンロード/V100.QZF");
  EXPECT_NE(Log().find(logged + ",Controller 1.00=QZ,LPT1:"), std::string::npos) << Log();
}

}  // namespace
