// qzutil against private CUPS schedulers: queues reached by the names lpstat lists and on another
// scheduler, the driver a queue carries for every system root, the queue's state in printers,
// stopped and rejecting queues refused before anything is sent, and a scheduler that does not
// answer.
#include <unistd.h>

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "tests/cli/PrinterListJson.h"
#include "tests/cli/QzutilProcess.h"
#include "tests/support/DownloadJobs.h"
#include "tests/support/PrivateCups.h"
#include "tests/support/TempRoot.h"
#include "tests/support/TestPrinters.h"

namespace {

using nlohmann::json;
using testsupport::InstallTestPrinter;
using testsupport::PrinterNamed;
using testsupport::PrintersJson;
using testsupport::RunQzutil;

const std::string kModelDriver = "ORVELLA Color Lumetra QZ";
const std::string kModelQueue = "ORVELLA_Color_Lumetra_QZ";  // as lpstat lists it

// Exit statuses (cli/ExitStatus.h).
constexpr int kExitUsage = 2;
constexpr int kExitUnknownPrinter = 13;
constexpr int kExitNoScheduler = 17;
constexpr int kExitQueueNotReady = 18;

class CupsQueuesTest : public ::testing::Test {
 protected:
  CupsQueuesTest() {
    cups_.RoutePortToSink("LPT1:");
    EXPECT_TRUE(InstallTestPrinter(kModelDriver, kModelDriver, "LPT1:"));
  }

  std::string Package() {
    const std::string path = root_.File("pkg/V210.QZF");
    testsupport::WriteFile(path, "[KV_DownLoad]\r\nFileFormat=QZF\r\nDownLoadPrinter=" +
                                     kModelDriver + "\r\n\x1A" + data_);
    return path;
  }
  // The job KESTRUP sends for the package with the default choices.
  std::string Job() const { return testsupport::DownloadJob(data_, true, true); }

  testsupport::TempRoot root_;
  testsupport::CupsSpoolerInUse cups_{std::string(), true};
  const std::string data_ = testsupport::FirmwareData(3000);
};

TEST_F(CupsQueuesTest, AQueueIsReachedByTheNameLpstatListsAsByTheNameShown) {
  ASSERT_EQ(cups_.Scheduler().Command("lpstat -p " + kModelQueue), 0);
  const std::string typed[] = {kModelQueue, "orvella_color_lumetra_qz", kModelDriver};
  for (size_t i = 0; i < std::size(typed); ++i) {
    const auto result = RunQzutil({"download", Package(), "--printer", typed[i], "--json"});
    ASSERT_EQ(result.exitStatus, 0) << typed[i] << "\n" << result.err;
    EXPECT_EQ(json::parse(result.out)["results"][0]["printer"], kModelDriver) << typed[i];
    const std::vector<std::string> jobs = cups_.Sink().WaitForJobs(i + 1);
    ASSERT_EQ(jobs.size(), i + 1) << typed[i];
    EXPECT_EQ(jobs[i], Job()) << typed[i];
  }
  // The wizard's jobs find the queue by the same names.
  EXPECT_EQ(RunQzutil({"pattern", "--printer", kModelQueue, "--dry-run", root_.File("pattern.bin")})
                .exitStatus,
            0);
  // A name that is neither is still no queue.
  EXPECT_EQ(RunQzutil({"download", Package(), "--printer", "ORVELLA_Color"}).exitStatus,
            kExitUnknownPrinter);
}

// The queue carries its name and driver in the scheduler: a root that never installed it sees the
// same printer with the same driver, fit for the package without --force; so does a queue made by
// hand that carries the driver name.
TEST_F(CupsQueuesTest, ASecondRootSeesTheQueueAsTheInstalledPrinter) {
  ASSERT_EQ(cups_.Scheduler().Command("lpadmin -p by-hand -v " + cups_.Sink().Uri() +
                                      " -E -o \"qz-driver-name-default='" + kModelDriver + "'\""),
            0);
  testsupport::TempRoot second;
  const std::vector<std::string> cups = {"QZ_SPOOLER_BACKEND=cups"};
  const json list = PrintersJson({}, cups);
  ASSERT_EQ(list["printers"].size(), 2u) << list.dump(1);
  for (const char* name : {"ORVELLA Color Lumetra QZ", "by-hand"}) {
    const json& printer = PrinterNamed(list, name);
    EXPECT_EQ(printer["driver"], kModelDriver) << name;
    EXPECT_EQ(printer["knownDriver"], true) << name;
    EXPECT_EQ(printer["dimmed"], false) << name;
  }
  EXPECT_EQ(PrinterNamed(list, kModelDriver)["queue"], kModelQueue);
  EXPECT_FALSE(testsupport::FileExists(second.File("spool/cups-queues.ini")));

  const auto result = RunQzutil({"download", Package(), "--printer", kModelDriver}, cups);
  EXPECT_EQ(result.exitStatus, 0) << result.err;
  const std::vector<std::string> jobs = cups_.Sink().WaitForJobs(1);
  ASSERT_EQ(jobs.size(), 1u);
  EXPECT_EQ(jobs[0], testsupport::DownloadJob(data_, true, true));
}

TEST_F(CupsQueuesTest, PrintersTellEachQueuesSchedulerAndState) {
  ASSERT_EQ(cups_.Scheduler().Command("cupsdisable -r 'toner change' " + kModelQueue), 0);
  const json stopped = PrintersJson();
  const json& printer = PrinterNamed(stopped, kModelDriver);
  EXPECT_EQ(printer["queue"], kModelQueue);
  EXPECT_EQ(printer["server"], cups_.Scheduler().Socket());
  EXPECT_EQ(printer["state"], "stopped");
  EXPECT_EQ(printer["accepting"], true);
  EXPECT_EQ(printer["stateMessage"], "toner change");
  EXPECT_EQ(printer["stateReasons"], json::array({"paused"}));

  ASSERT_EQ(cups_.Scheduler().Command("cupsenable " + kModelQueue), 0);
  const json again = PrintersJson();
  const json& enabled = PrinterNamed(again, kModelDriver);
  EXPECT_EQ(enabled["state"], "idle");
  EXPECT_EQ(enabled["stateReasons"], json::array());

  const auto text = RunQzutil({"printers"});
  EXPECT_NE(text.out.find("  queue:         " + kModelQueue + " on " + cups_.Scheduler().Socket() +
                          "\n  state:         idle, accepting jobs\n"),
            std::string::npos)
      << text.out;
}

// A stopped or rejecting queue is refused with CUPS's reason, before anything is sent: no job
// reaches the scheduler, none the printer.
TEST_F(CupsQueuesTest, AStoppedOrRejectingQueueIsRefusedBeforeAnythingIsSent) {
  struct Case {
    std::string stop, undo, said;
  } cases[] = {
      {"cupsdisable -r maintenance", "cupsenable", "stopped: maintenance (paused)"},
      {"cupsreject -r 'tray full'", "cupsaccept", "rejects jobs: tray full"},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(cups_.Scheduler().Command(c.stop + " " + kModelQueue), 0);
    const auto result = RunQzutil({"download", Package(), "--printer", kModelQueue, "--json"});
    EXPECT_EQ(result.exitStatus, kExitQueueNotReady) << c.stop;
    EXPECT_NE(result.err.find(c.said), std::string::npos) << result.err;
    EXPECT_NE(json::parse(result.out)["results"][0]["message"].get<std::string>().find(c.said),
              std::string::npos)
        << result.out;
    EXPECT_NE(cups_.Scheduler().Command("lpstat -W all -o " + kModelQueue + " | grep -q ."), 0)
        << c.stop << ": a job was sent";
    ASSERT_EQ(cups_.Scheduler().Command(c.undo + " " + kModelQueue), 0);
  }
  EXPECT_TRUE(cups_.Sink().WaitForJobs(1, std::chrono::seconds(1)).empty());
}

// A job that ends without being printed (cancelled at the scheduler while its printer cannot be
// reached) reports its job-state-reasons beside its status.
TEST_F(CupsQueuesTest, AJobThatEndsBadlyReportsItsJobStateReasons) {
  cups_.Scheduler().AddQueue("unreachable", "socket://127.0.0.1:1");
  testsupport::QzutilProcess process(
      {"download", Package(), "--printer", "unreachable", "--force", "--json"});
  bool queued = false;
  for (int tries = 0; tries < 100 && !queued; ++tries) {
    queued = cups_.Scheduler().Command("lpstat -o unreachable | grep -q .") == 0;
    if (!queued) ::usleep(100000);
  }
  ASSERT_TRUE(queued);
  ASSERT_EQ(cups_.Scheduler().Command("cancel -a unreachable"), 0);
  const auto result = process.Finish();
  EXPECT_NE(result.exitStatus, 0);
  const json document = json::parse(result.out);
  EXPECT_EQ(document["results"][0]["jobStateReasons"], json::array({"job-canceled-by-user"}))
      << result.out;
  EXPECT_TRUE(cups_.Sink().WaitForJobs(1, std::chrono::seconds(1)).empty());
}

// Backend=cups (or a scheduler named outright) with no scheduler answering is an error of its
// own on every subcommand that reaches a spooler; auto falls back to the embedded spooler and
// says so.
TEST_F(CupsQueuesTest, NoSchedulerIsAnErrorUnlessAutoFallsBack) {
  const std::string none = "CUPS_SERVER=" + root_.File("no-scheduler.sock");
  struct Case {
    std::vector<std::string> arguments;
    std::string backend;
    int exit;
    std::string said;
  } cases[] = {
      {{"printers", "--json"}, "cups", kExitNoScheduler, "is not responding"},
      {{"download", Package(), "--printer", kModelQueue},
       "cups",
       kExitNoScheduler,
       "is not responding"},
      {{"pattern", "--printer", kModelQueue}, "cups", kExitNoScheduler, "is not responding"},
      {{"--server", "127.0.0.1:1", "printers"}, "embedded", kExitNoScheduler, "127.0.0.1:1"},
      {{"printers", "--json"}, "auto", 0, "; using the embedded spooler"},
  };
  for (const Case& c : cases) {
    const auto result = RunQzutil(c.arguments, {none, "QZ_SPOOLER_BACKEND=" + c.backend});
    EXPECT_EQ(result.exitStatus, c.exit) << c.arguments[0] << " " << c.backend << "\n"
                                         << result.err;
    EXPECT_NE(result.err.find(c.said), std::string::npos) << result.err;
    if (c.exit == kExitNoScheduler) {
      EXPECT_TRUE(result.out.empty()) << result.out;
    }
  }
  // Nothing is said when the chosen spooler serves.
  EXPECT_EQ(RunQzutil({"printers"}).err, "");
}

// QUEUE@HOST[:PORT] and --server reach a queue of another scheduler; one run talks to one. Both
// schedulers listen on loopback ports, the usual one named by CUPS_SERVER.
TEST_F(CupsQueuesTest, AQueueOnAnotherSchedulerIsReachedByQueueAtHost) {
  testsupport::SocketSink farSink;
  std::string far;
  {
    testsupport::PrivateCups other(std::string(), true);
    ASSERT_NE(other.Port(), 0);
    ASSERT_NE(cups_.Scheduler().Port(), 0);
    other.AddQueue("far", farSink.Uri());
    far = "127.0.0.1:" + std::to_string(other.Port());
    const std::string usual = "127.0.0.1:" + std::to_string(cups_.Scheduler().Port());
    ::setenv("CUPS_SERVER", usual.c_str(), 1);
    EXPECT_EQ(PrinterNamed(PrintersJson(), kModelDriver)["server"], usual);

    const auto atHost = RunQzutil({"download", Package(), "--printer", "far@" + far, "--force"});
    EXPECT_EQ(atHost.exitStatus, 0) << atHost.err;
    const auto server = RunQzutil({"--server", far, "download", Package(), "-p", "far", "-f"});
    EXPECT_EQ(server.exitStatus, 0) << server.err;
    // A queue made by hand without the driver takes the bare data.
    const std::vector<std::string> jobs = farSink.WaitForJobs(2);
    ASSERT_EQ(jobs.size(), 2u);
    EXPECT_EQ(jobs[0], data_);
    EXPECT_EQ(jobs[1], data_);

    EXPECT_EQ(RunQzutil({"download", Package(), "--printer", "far", "--force"}).exitStatus,
              kExitUnknownPrinter);
    const auto listed = RunQzutil({"--server=" + far, "printers", "--json"});
    EXPECT_EQ(PrinterNamed(json::parse(listed.out), "far")["server"], far);
    for (const std::vector<std::string>& mixed :
         {std::vector<std::string>{"-p", "far@" + far, "-p", kModelQueue},
          std::vector<std::string>{"-p", "far@" + far, "-p", kModelQueue + "@127.0.0.1:1"}}) {
      std::vector<std::string> arguments = {"download", Package()};
      arguments.insert(arguments.end(), mixed.begin(), mixed.end());
      const auto refused = RunQzutil(arguments);
      EXPECT_EQ(refused.exitStatus, kExitUsage) << refused.err;
    }
    EXPECT_EQ(
        RunQzutil({"--server", far, "download", Package(), "-p", kModelQueue + "@127.0.0.1:1"})
            .exitStatus,
        kExitUsage);
  }
  EXPECT_TRUE(cups_.Sink().WaitForJobs(1, std::chrono::seconds(1)).empty());
}

}  // namespace
