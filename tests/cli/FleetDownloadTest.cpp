// qzutil download to many printers through its process, against a private scheduler with raw
// queues on loopback socket sinks: several downloads at once with each sink's bytes whole and
// exact, a failing queue among them, --all, the JSON results and the JSON lines stream, and
// Ctrl-C while several downloads wait on printers that do not answer.
#include <dirent.h>
#include <signal.h>
#include <unistd.h>

#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "platform/Profile.h"
#include "tests/cli/QzutilProcess.h"
#include "tests/cli/TerminalScreen.h"
#include "tests/support/DownloadJobs.h"
#include "tests/support/PrivateCups.h"
#include "tests/support/TempRoot.h"
#include "tests/support/TestPrinters.h"

namespace {

using nlohmann::json;
using testsupport::DownloadJob;
using testsupport::RunQzutil;
using testsupport::Screen;
using testsupport::ShowsAPhase;

const std::string kModelDriver = "ORVELLA Color Lumetra QZ";

// Exit statuses (cli/ExitStatus.h).
constexpr int kExitAborted = 11;
constexpr int kExitUnknownPrinter = 13;
constexpr int kExitWarningRefused = 14;
constexpr int kExitSomeFailed = 19;

class FleetDownloadTest : public ::testing::Test {
 protected:
  // The model's queue "QZ-n" on port LPTn:, which reaches `uri`.
  void AddModelQueue(int n, const std::string& uri) {
    const std::string port = "LPT" + std::to_string(n) + ":";
    platform::profile().WriteString("Ports", port, uri, "C:\\system.ini");
    ASSERT_TRUE(testsupport::InstallTestPrinter("QZ-" + std::to_string(n), kModelDriver, port));
  }
  // Queues QZ-1 ... QZ-count, each with a sink of its own.
  void AddModelQueuesWithSinks(int count) {
    for (int n = 1; n <= count; ++n) {
      sinks_.push_back(std::make_unique<testsupport::SocketSink>());
      AddModelQueue(n, sinks_.back()->Uri());
    }
  }
  std::string Package() {
    const std::string path = root_.File("pkg/V210.QZF");
    testsupport::WriteFile(path, "[KV_DownLoad]\r\nFileFormat=QZF\r\nDownLoadPrinter=" +
                                     kModelDriver + "\r\n\x1A" + data_);
    return path;
  }
  size_t TempFiles() {
    size_t count = 0;
    if (DIR* dir = ::opendir(root_.File("TEMP").c_str())) {
      while (dirent* entry = ::readdir(dir)) count += entry->d_name[0] != '.';
      ::closedir(dir);
    }
    return count;
  }

  testsupport::TempRoot root_;
  testsupport::CupsSpoolerInUse cups_;
  std::vector<std::unique_ptr<testsupport::SocketSink>> sinks_;
  const std::string data_ = testsupport::FirmwareData(300000);
};

TEST_F(FleetDownloadTest, JobsRunAtOnceAndEachSinkGetsItsWholeJob) {
  AddModelQueuesWithSinks(4);
  // A queue made by hand with a raw driver is unfit for the package; another name is unknown.
  cups_.Scheduler().AddQueue("handmade", cups_.Sink().Uri());
  const auto result =
      RunQzutil({"download", Package(), "--jobs", "3", "--json", "-p", "QZ-1", "-p", "QZ-2", "-p",
                 "handmade", "-p", "QZ-3", "-p", "nowhere", "-p", "QZ-4"});
  EXPECT_EQ(result.exitStatus, kExitSomeFailed) << result.err;
  const json document = json::parse(result.out);
  EXPECT_EQ(document["exit"], kExitSomeFailed);
  const json& results = document["results"];
  ASSERT_EQ(results.size(), 6u);
  const std::vector<std::pair<std::string, int>> expected = {{"QZ-1", 0},
                                                             {"QZ-2", 0},
                                                             {"handmade", kExitWarningRefused},
                                                             {"QZ-3", 0},
                                                             {"nowhere", kExitUnknownPrinter},
                                                             {"QZ-4", 0}};
  for (size_t i = 0; i < expected.size(); ++i) {
    SCOPED_TRACE(expected[i].first);
    EXPECT_EQ(results[i]["printer"], expected[i].first);
    EXPECT_EQ(results[i]["exit"], expected[i].second);
    if (expected[i].second != 0) {
      EXPECT_TRUE(results[i]["status"].is_null());
      EXPECT_TRUE(results[i]["jobId"].is_null());
      continue;
    }
    EXPECT_EQ(results[i]["status"], 0);
    EXPECT_GT(results[i]["jobId"].get<int>(), 0);
    EXPECT_EQ(results[i]["bytesSent"], DownloadJob(data_, true, true).size());
    EXPECT_GE(results[i]["milliseconds"].get<int>(), 0);
  }
  // Every job has its own id, and every sink its own job, whole.
  std::set<int> ids;
  for (const int i : {0, 1, 3, 5}) ids.insert(results[i]["jobId"].get<int>());
  EXPECT_EQ(ids.size(), 4u);
  for (const auto& sink : sinks_) {
    const std::vector<std::string> jobs = sink->WaitForJobs(1);
    ASSERT_EQ(jobs.size(), 1u);
    EXPECT_TRUE(jobs[0] == DownloadJob(data_, true, true));
  }
  EXPECT_TRUE(cups_.Sink().WaitForJobs(1, std::chrono::seconds(1)).empty());
  EXPECT_NE(result.err.find("handmade: "), std::string::npos) << result.err;
  EXPECT_EQ(TempFiles(), 0u);
  // One log entry per download, however close together they ended.
  const std::string log = testsupport::ReadFile(root_.File("PROGRAMS/KESTRUP/DownLoad.log"));
  std::set<std::string> sections;
  for (size_t at = log.find('['); at != std::string::npos; at = log.find('[', at + 1)) {
    sections.insert(log.substr(at, log.find(']', at) - at));
  }
  EXPECT_EQ(sections.size(), 4u) << log;
  for (int n = 1; n <= 4; ++n) {
    EXPECT_NE(log.find("=QZ-" + std::to_string(n) + ","), std::string::npos) << log;
  }
}

// A download that fails on its way (its job cancelled at the scheduler while it is followed) is
// one failure among downloads that go on: they end whole, it has its own result, and the run ends
// with the status for some failures.
TEST_F(FleetDownloadTest, ADownloadThatFailsOnItsWayLeavesTheOthersWhole) {
  AddModelQueuesWithSinks(2);
  AddModelQueue(3, testsupport::SwitchedOffPrinterUri());
  testsupport::QzutilProcess process(
      {"download", Package(), "--jobs", "3", "--json", "-p", "QZ-3", "-p", "QZ-1", "-p", "QZ-2"});
  ASSERT_TRUE(process.WaitForError("QZ-3: ダウンロード中", std::chrono::seconds(30)));
  ASSERT_EQ(cups_.Scheduler().Command("cancel -a QZ-3"), 0);
  const auto result = process.Finish();
  EXPECT_EQ(result.exitStatus, kExitSomeFailed) << result.err;
  const json results = json::parse(result.out)["results"];
  ASSERT_EQ(results.size(), 3u);
  EXPECT_EQ(results[0]["printer"], "QZ-3");
  EXPECT_NE(results[0]["exit"], 0);
  EXPECT_NE(results[0]["exit"], kExitAborted);
  EXPECT_NE(results[0]["status"], 0);
  EXPECT_GT(results[0]["jobId"].get<int>(), 0);
  EXPECT_TRUE(results[0].contains("jobStateReasons")) << results[0];
  for (const int i : {1, 2}) {
    EXPECT_EQ(results[i]["exit"], 0) << results[i];
    EXPECT_EQ(results[i]["status"], 0);
  }
  for (const auto& sink : sinks_) {
    const std::vector<std::string> jobs = sink->WaitForJobs(1);
    ASSERT_EQ(jobs.size(), 1u);
    EXPECT_TRUE(jobs[0] == DownloadJob(data_, true, true));
  }
  EXPECT_EQ(TempFiles(), 0u);
}

TEST_F(FleetDownloadTest, AllTakesEveryFitQueueAndPrintsATable) {
  AddModelQueuesWithSinks(3);
  cups_.Scheduler().AddQueue("handmade", cups_.Sink().Uri());
  const auto result = RunQzutil({"download", Package(), "--all", "--jobs", "3"});
  ASSERT_EQ(result.exitStatus, 0) << result.err;
  for (const auto& sink : sinks_) {
    const std::vector<std::string> jobs = sink->WaitForJobs(1);
    ASSERT_EQ(jobs.size(), 1u);
    EXPECT_TRUE(jobs[0] == DownloadJob(data_, true, true));
  }
  EXPECT_TRUE(cups_.Sink().WaitForJobs(1, std::chrono::seconds(1)).empty());
  // A heading and one row per queue; the restart instructions once, for all three.
  std::istringstream lines(result.out);
  std::string line;
  std::vector<std::string> rows;
  while (std::getline(lines, line)) rows.push_back(line);
  ASSERT_GE(rows.size(), 5u) << result.out;
  EXPECT_EQ(rows[0].rfind("PRINTER", 0), 0u) << result.out;
  for (int n = 1; n <= 3; ++n) {
    EXPECT_EQ(rows[n].rfind("QZ-" + std::to_string(n) + "  ", 0), 0u) << rows[n];
    EXPECT_NE(rows[n].find(std::to_string(DownloadJob(data_, true, true).size())),
              std::string::npos);
  }
  EXPECT_EQ(rows[4], "QZ-1, QZ-2, QZ-3:");
}

TEST_F(FleetDownloadTest, JsonLinesTellEachDownloadAsItGoes) {
  AddModelQueuesWithSinks(2);
  const auto result = RunQzutil({"download", Package(), "--jobs", "2", "--json-lines", "-p", "QZ-1",
                                 "-p", "QZ-2", "-p", "nowhere"});
  EXPECT_EQ(result.exitStatus, kExitSomeFailed) << result.err;
  std::istringstream lines(result.out);
  std::string line;
  std::map<std::string, std::vector<std::string>> events;  // per printer, in order
  json end;
  while (std::getline(lines, line)) {
    const json event = json::parse(line);  // one whole document per line
    if (event["event"] == "end") {
      end = event;
      continue;
    }
    const std::string printer = event.contains("printer")
                                    ? event["printer"].get<std::string>()
                                    : event["result"]["printer"].get<std::string>();
    std::string what = event["event"];
    if (what == "progress") {
      EXPECT_LE(event["percent"].get<int>(), 100);
      continue;  // any number of them, within each phase
    }
    if (what == "phase") what += " " + event["phase"].get<std::string>();
    if (what == "result") what += " " + std::to_string(event["result"]["exit"].get<int>());
    events[printer].push_back(what);
  }
  for (const std::string printer : {"QZ-1", "QZ-2"}) {
    EXPECT_EQ(events[printer],
              (std::vector<std::string>{"begin", "phase initialising", "phase sending",
                                        "phase following", "result 0"}))
        << printer;
  }
  EXPECT_EQ(events["nowhere"], (std::vector<std::string>{"result 13"}));
  EXPECT_EQ(end["exit"], kExitSomeFailed);
  EXPECT_EQ(end["package"]["status"], 0);
}

TEST_F(FleetDownloadTest, CtrlCAbortsEveryRunningDownloadAndLeavesNothingBehind) {
  for (int n = 1; n <= 3; ++n) AddModelQueue(n, testsupport::SwitchedOffPrinterUri());
  testsupport::QzutilProcess process(
      {"download", Package(), "--jobs", "2", "--json", "-p", "QZ-1", "-p", "QZ-2", "-p", "QZ-3"});
  // Two downloads wait on printers that do not answer; the third has not begun.
  ASSERT_TRUE(process.WaitForError("QZ-1: ダウンロード中", std::chrono::seconds(30)));
  ASSERT_TRUE(process.WaitForError("QZ-2: ダウンロード中", std::chrono::seconds(30)));
  process.Signal(SIGINT);
  const auto result = process.Finish();
  EXPECT_EQ(result.exitStatus, kExitAborted) << result.err;
  const json results = json::parse(result.out)["results"];
  ASSERT_EQ(results.size(), 3u);
  for (const json& each : results) {
    EXPECT_EQ(each["status"], 4096) << each;
    EXPECT_EQ(each["exit"], kExitAborted);
  }
  // The jobs that were sent are cancelled in the scheduler; the third never was one.
  for (const int i : {0, 1}) {
    EXPECT_EQ(cups_.Scheduler().JobState(results[i]["jobId"].get<uint32_t>()), "canceled");
  }
  EXPECT_TRUE(results[2]["jobId"].is_null());
  EXPECT_EQ(result.err.find("QZ-3: "), std::string::npos) << result.err;
  EXPECT_EQ(TempFiles(), 0u);
  EXPECT_FALSE(testsupport::FileExists(root_.File("PROGRAMS/KESTRUP/DownLoad.log")));
}

// A queue stopped while its job is followed keeps the job waiting: qzutil says so once, with the
// scheduler's reason, and again when the queue goes on; the JSON lines carry the same.
TEST_F(FleetDownloadTest, AQueueStoppedWhileItsJobIsFollowedIsSaid) {
  AddModelQueue(1, testsupport::SwitchedOffPrinterUri());
  testsupport::QzutilProcess process({"download", Package(), "--json-lines", "-p", "QZ-1"});
  ASSERT_TRUE(process.WaitForError("QZ-1: ダウンロード中", std::chrono::seconds(30)));
  ASSERT_EQ(cups_.Scheduler().Command("cupsdisable -r maintenance QZ-1"), 0);
  // The scheduler's reason; its message is the backend's while the job is being printed.
  const std::string stopped = "QZ-1: the queue is stopped";
  ASSERT_TRUE(process.WaitForError(stopped, std::chrono::seconds(10)));
  ASSERT_EQ(cups_.Scheduler().Command("cupsenable QZ-1"), 0);
  ASSERT_TRUE(process.WaitForError("QZ-1: the queue has resumed", std::chrono::seconds(10)));
  process.Signal(SIGINT);
  const auto result = process.Finish();
  EXPECT_EQ(result.exitStatus, kExitAborted) << result.err;
  // Said once each way.
  EXPECT_EQ(result.err.find(stopped, result.err.find(stopped) + 1), std::string::npos)
      << result.err;
  EXPECT_NE(result.err.find("Ctrl-C aborts the download"), std::string::npos) << result.err;
  std::vector<json> queueEvents;
  std::istringstream lines(result.out);
  for (std::string line; std::getline(lines, line);) {
    const json event = json::parse(line);
    if (event["event"] == "queue") queueEvents.push_back(event);
  }
  ASSERT_EQ(queueEvents.size(), 2u) << result.out;
  EXPECT_EQ(queueEvents[0]["stopped"], true);
  EXPECT_NE(queueEvents[0]["reason"].get<std::string>().find("(paused)"), std::string::npos)
      << result.out;
  EXPECT_EQ(queueEvents[1]["stopped"], false);
}

// On a terminal each running printer has a line of its own, redrawn in place; when the downloads
// end, the lines are gone and the outcome is what the terminal shows.
TEST_F(FleetDownloadTest, EachRunningPrinterHasALineOnTheTerminal) {
  for (int n = 1; n <= 2; ++n) AddModelQueue(n, testsupport::SwitchedOffPrinterUri());
  testsupport::QzutilProcess process(
      {"download", Package(), "--jobs", "2", "-p", "QZ-1", "-p", "QZ-2"}, {}, true);
  ASSERT_TRUE(process.WaitForError("QZ-1: ダウンロード中", std::chrono::seconds(30)));
  ASSERT_TRUE(process.WaitForError("QZ-2: ダウンロード中", std::chrono::seconds(30)));
  ASSERT_TRUE(process.WaitForError("\x1B[1A", std::chrono::seconds(5)));  // redrawn in place
  process.Signal(SIGINT);
  const auto result = process.Finish();
  EXPECT_EQ(result.exitStatus, kExitAborted);
  EXPECT_FALSE(ShowsAPhase(Screen(result.err))) << result.err;
  // While both ran, the screen held two lines: each with its queue, phase, bar and bytes.
  const std::string& err = result.err;
  const std::vector<std::string> both = Screen(err.substr(0, err.find("\x1B[1A")));
  ASSERT_EQ(both.size(), 2u) << err;
  for (int n = 1; n <= 2; ++n) {
    const std::string& line = both[n - 1];
    EXPECT_EQ(line.rfind("QZ-" + std::to_string(n) + ": ", 0), 0u) << line;
    EXPECT_NE(line.find("] "), std::string::npos) << line;
    EXPECT_NE(line.find("/s"), std::string::npos) << line;
  }
  const std::vector<std::string> table = Screen(result.out);
  ASSERT_EQ(table.size(), 5u) << result.out;  // heading, two rows, the instructions
  EXPECT_NE(table[1].find("4096"), std::string::npos);
}

// One printer: the outcome is reported as it always was, and the terminal ends with it.
TEST_F(FleetDownloadTest, CtrlCAbortsTheDownloadAndTheTerminalEndsWithTheOutcome) {
  AddModelQueue(1, testsupport::SwitchedOffPrinterUri());
  testsupport::QzutilProcess process({"download", Package(), "--printer", "QZ-1"}, {}, true);
  ASSERT_TRUE(process.WaitForError("ダウンロード中", std::chrono::seconds(30)));
  process.Signal(SIGINT);
  const auto result = process.Finish();
  EXPECT_EQ(result.exitStatus, kExitAborted) << result.err;
  EXPECT_FALSE(ShowsAPhase(Screen(result.err))) << result.err;
  EXPECT_EQ(result.err.find("ダウンロードが終了しました"), std::string::npos) << result.err;
  EXPECT_EQ(Screen(result.out).front(), "QZ-1: status 4096: ダウンロードが中断されました。");
  EXPECT_EQ(TempFiles(), 0u);
  EXPECT_FALSE(testsupport::FileExists(root_.File("PROGRAMS/KESTRUP/DownLoad.log")));
}

// A second signal ends qzutil at once, and still takes its temporary files with it.
TEST_F(FleetDownloadTest, ASecondSignalEndsAtOnceAndLeavesNothingBehind) {
  AddModelQueue(1, testsupport::SwitchedOffPrinterUri());
  for (const int second : {SIGINT, SIGTERM}) {
    testsupport::QzutilProcess process({"download", Package(), "--printer", "QZ-1"});
    ASSERT_TRUE(process.WaitForError("ダウンロード中", std::chrono::seconds(30)));
    ASSERT_GT(TempFiles(), 0u);  // the job file and the expanded data, while it follows
    process.Signal(SIGINT);
    process.Signal(second);
    process.Finish();
    EXPECT_EQ(TempFiles(), 0u) << "second signal " << second;
  }
}

}  // namespace
