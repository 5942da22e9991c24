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
const std::string kPhases[] = {"初期化中", "スプーラに送信中", "ダウンロード中", kFinished};

// The lines a terminal shows after `bytes`: a carriage return goes back to the line's start,
// ESC [ K erases to its end, a newline starts the next line. Empty lines are left out.
std::vector<std::string> Screen(const std::string& bytes) {
  std::vector<std::string> lines(1);
  size_t column = 0;
  for (size_t i = 0; i < bytes.size(); ++i) {
    std::string& line = lines.back();
    if (bytes.compare(i, 3, "\x1B[K") == 0) {
      line.resize(std::min(column, line.size()));
      i += 2;
    } else if (bytes[i] == '\r') {
      column = 0;
    } else if (bytes[i] == '\n') {
      lines.emplace_back();
      column = 0;
    } else {
      if (column < line.size())
        line[column] = bytes[i];
      else
        line.push_back(bytes[i]);
      ++column;
    }
  }
  std::erase_if(lines, [](const std::string& line) { return line.empty(); });
  return lines;
}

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

bool ShowsAPhase(const std::vector<std::string>& screen) {
  for (const std::string& line : screen) {
    for (const std::string& phase : kPhases) {
      if (line.find(phase) != std::string::npos) return true;
    }
  }
  return false;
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
  EXPECT_NE(result.err.find("give --force"), std::string::npos);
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
      {"not firmware", {notFirmware, "--printer", "QZ"}, kExitNotFirmware, "give --force"},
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
    const auto result = RunQzutil(arguments);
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
  EXPECT_NE(lines.err.find("QZ: スプーラに送信中 0%\nQZ: スプーラに送信中 10%\n"),
            std::string::npos)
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

TEST_F(DownloadTest, ADryRunThatCannotWriteItsFileFails) {
  const auto result = RunQzutil(
      {"download", Package(data_), "--printer", "QZ", "--dry-run", root_.File("no/such/job.bin")});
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

  // Phase and bar are one state: a new phase replaces the line of the one before.
  testsupport::QzutilProcess aborted({"download", Package(data_), "--printer", "QZ"}, {}, true);
  ASSERT_TRUE(aborted.WaitForError("ダウンロード中", std::chrono::seconds(30)));
  aborted.Signal(SIGINT);
  const auto result = aborted.Finish();
  EXPECT_EQ(result.exitStatus, kExitAborted);
  EXPECT_FALSE(ShowsAPhase(Screen(result.err))) << result.err;
  EXPECT_EQ(result.err.find(kFinished), std::string::npos) << result.err;
  EXPECT_EQ(Screen(result.out).front(), "QZ: status 4096: ダウンロードが中断されました。");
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

TEST_F(DownloadTest, CtrlCAbortsTheDownloadAndLeavesNothingBehind) {
  testsupport::QzutilProcess process({"download", Package(data_), "--printer", "QZ"});
  // The worker follows the job for a second after sending it: Ctrl-C meanwhile aborts it.
  ASSERT_TRUE(process.WaitForError("ダウンロード中", std::chrono::seconds(30)));
  process.Signal(SIGINT);
  const auto result = process.Finish();
  EXPECT_EQ(result.exitStatus, kExitAborted) << result.err;
  EXPECT_NE(result.out.find("QZ: status 4096: ダウンロードが中断されました。"), std::string::npos)
      << result.out;
  EXPECT_TRUE(TempFiles().empty());
  EXPECT_FALSE(testsupport::FileExists(root_.File("PROGRAMS/KESTRUP/DownLoad.log")));
}

// A second signal ends qzutil at once, and still takes its temporary files with it.
TEST_F(DownloadTest, ASecondSignalEndsAtOnceAndLeavesNothingBehind) {
  for (const int second : {SIGINT, SIGTERM}) {
    testsupport::QzutilProcess process({"download", Package(data_), "--printer", "QZ"});
    ASSERT_TRUE(process.WaitForError("ダウンロード中", std::chrono::seconds(30)));
    ASSERT_FALSE(TempFiles().empty());  // the job file and the expanded data, while it follows
    process.Signal(SIGINT);
    process.Signal(second);
    process.Finish();
    EXPECT_TRUE(TempFiles().empty()) << "second signal " << second;
  }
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
      cups.Scheduler().AddQueue("QZ", cups.Sink().Uri());
      ASSERT_EQ(cups.Scheduler().Command("cupsdisable QZ"), 0);  // the job waits while followed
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
