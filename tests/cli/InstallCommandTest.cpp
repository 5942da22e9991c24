// qzutil install through the process: ZENTIL32 loaded as an installation program loads it, into a
// fresh system root with the sample setup; its log, the installed queue and the jobs that reach
// it; a failed installation and a library that is not there. For a fleet, on a private scheduler:
// the queue's name, device and the default printer placed around the call, the values and names
// refused before anything is installed, a refused device taken back, and a queue made by hand
// made fit as the README says.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <string>

#include "platform/Profile.h"
#include "platform/spooler/Spooler.h"
#include "tests/cli/QzutilProcess.h"
#include "tests/support/PrivateCups.h"
#include "tests/support/TempRoot.h"
#include "tests/support/TestPrinters.h"
#include "wizard/core/RegistrationJob.h"

using namespace wizard;

namespace {

using nlohmann::json;
using testsupport::RunQzutil;

constexpr int kExitInstallFailed = 20;
constexpr int kExitSetupLibraryMissing = 24;
constexpr int kExitUsage = 2;
constexpr int kExitWarningRefused = 14;
constexpr int kExitQueueNameTaken = 26;
constexpr int kExitDeviceRefused = 27;

const std::string kQueue = "ORVELLA Color Lumetra QZ";

void WriteSampleSetup(const testsupport::TempRoot& root) {
  const std::string command = std::string(QZ_SETUP_SAMPLE_SCRIPT) + " '" + root.Path() + "'";
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
}

// The log's key and value pairs in file order.
std::vector<std::pair<std::string, std::string>> Log(const json& result) {
  std::vector<std::pair<std::string, std::string>> entries;
  for (const json& entry : result["log"]) entries.emplace_back(entry["key"], entry["value"]);
  return entries;
}

// Output and status of a program started by its path.
std::pair<std::string, int> RunProgram(const std::string& program, const std::string& arguments) {
  FILE* pipe = ::popen((program + " " + arguments + " 2>&1").c_str(), "r");
  std::string out;
  char buffer[4096];
  for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
  const int status = ::pclose(pipe);
  return {out, WIFEXITED(status) ? WEXITSTATUS(status) : -1};
}

// In the sanitizer build LeakSanitizer's own tracer crashes now and then at the exit of a qzutil
// that has loaded and unloaded the setup library, with its Qt libraries ("Tracer caught signal
// 11"), a fault of the tool; the qzutil processes these tests start run without the leak check.
// The setup library's own leaks are checked where its tests load it into their own process.
class InstallCommandTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* options = std::getenv("ASAN_OPTIONS");
    kept_ = options != nullptr ? std::optional<std::string>(options) : std::nullopt;
    ::setenv("ASAN_OPTIONS", (kept_.value_or("") + ":detect_leaks=0").c_str(), 1);
  }
  void TearDown() override {
    if (kept_) {
      ::setenv("ASAN_OPTIONS", kept_->c_str(), 1);
    } else {
      ::unsetenv("ASAN_OPTIONS");
    }
  }
  testsupport::TempRoot root_;

 private:
  std::optional<std::string> kept_;
};

TEST_F(InstallCommandTest, SampleSetupIntoAFreshRootThenTheWizardsJobsReachTheQueue) {
  WriteSampleSetup(root_);
  const auto installed = RunQzutil({"install", "--json"});
  ASSERT_EQ(installed.exitStatus, 0) << installed.err;
  const json result = json::parse(installed.out);
  EXPECT_EQ(result["result"], 0x8002);
  EXPECT_EQ(result["osCode"], "0x8002");
  EXPECT_EQ(result["complete"], true);
  EXPECT_EQ(result["library"], ZENTIL32_PATH);  // found in the build folder
  const std::vector<std::pair<std::string, std::string>> log = {
      {"Install", "Complete"},
      {"Initialize", "Success"},
      {"IdentifyPrinter", "Success"},
      {"GetDestPath", "Success"},
      {"CopyMonior", ""},
      {"CreateMonior", "Success"},
      {"AddPrinterDriver", "Success"},
      {"SetPrinterData", "Success"},
      {"CreatePrinter", "Success"},
      {"AllFunction", "Success"},
  };
  EXPECT_EQ(Log(result), log);
  EXPECT_EQ(result["queue"]["name"], kQueue);
  EXPECT_EQ(result["queue"]["driver"], kQueue);
  EXPECT_EQ(result["queue"]["port"], "LPT1:");
  EXPECT_EQ(testsupport::DefaultPrinterEntry(), kQueue + ",WinPrint,LPT1:");

  // Again, as text: an existing installation is replaced and still complete.
  const auto again = RunQzutil({"install"});
  ASSERT_EQ(again.exitStatus, 0) << again.err;
  for (const char* line : {"Make32Printer = 32770 (OS code 0x8002, complete)",
                           "KVINST.LOG [BRAXO]:", "  Install=Complete", "  CopyMonior=\n",
                           "queue:    ORVELLA Color Lumetra QZ (driver ORVELLA Color Lumetra QZ, "
                           "port LPT1:), the default printer"}) {
    EXPECT_NE(again.out.find(line), std::string::npos) << line << " in\n" << again.out;
  }

  ASSERT_EQ(RunQzutil({"pattern", "--printer", kQueue}).exitStatus, 0);
  const auto registered =
      RunQzutil({"register", "--printer", kQueue, "--x", "1.5,0,0", "--y", "0,0,-0.5"});
  ASSERT_EQ(registered.exitStatus, 0) << registered.err;
  EXPECT_EQ(testsupport::PortOutput("LPT1:"),
            BuildPatternJob(1) +
                "\x1B\x01@EJL \r\n@EJL SE LA = ESC/P\r\n@EJL SET ##EK = K907 "
                "##RXC = 3 ##RXM = 0 ##RXY = 0 ##RYC = 0 ##RYM = 0 ##RYY = -4"
                "\r\n@EJL EN LA = ESC/P\r\n\x1B\x01@EJL \r\n\x1B\x01@EJL \r\n");
}

TEST_F(InstallCommandTest, WithoutASetupIniTheLogNamesTheFailedStep) {
  const auto result = RunQzutil({"install", "--json"});
  EXPECT_EQ(result.exitStatus, kExitInstallFailed);
  const json document = json::parse(result.out);
  EXPECT_EQ(document["result"], 0);
  EXPECT_TRUE(document["osCode"].is_null());
  EXPECT_EQ(document["complete"], false);
  EXPECT_TRUE(document["queue"].is_null());
  const auto log = Log(document);
  ASSERT_EQ(log.size(), 10u);
  EXPECT_EQ(log[0], std::make_pair(std::string("Install"), std::string("Incomplete")));
  EXPECT_EQ(log[1], std::make_pair(std::string("Initialize"), std::string("Fail")));
  EXPECT_NE(result.err.find("KVINST.LOG"), std::string::npos);
  // The file it looked for, and where the packaged example is.
  EXPECT_NE(result.err.find("there is no setup INI file " + root_.File("WINDOWS/KVINST.INI")),
            std::string::npos)
      << result.err;
  EXPECT_NE(result.err.find("/share/doc/zentil32/examples"), std::string::npos) << result.err;
  EXPECT_TRUE(testsupport::InstalledPrinters().empty());
}

TEST_F(InstallCommandTest, ALibraryThatIsNotThereIsReported) {
  WriteSampleSetup(root_);
  const std::string missing = root_.File("nowhere/libzentil32.so");
  const auto result = RunQzutil({"install", "--library", missing});
  EXPECT_EQ(result.exitStatus, kExitSetupLibraryMissing);
  EXPECT_NE(result.err.find(missing), std::string::npos) << result.err;
  EXPECT_EQ(result.out, "");
  // A file name alone is taken in the working folder, not searched for.
  const auto bare = RunQzutil({"install", "--library", "libzentil32.so"});
  EXPECT_EQ(bare.exitStatus, kExitSetupLibraryMissing);
  EXPECT_NE(bare.err.find("./libzentil32.so"), std::string::npos) << bare.err;
  EXPECT_EQ(RunQzutil({"install", "--library", ""}).exitStatus, kExitSetupLibraryMissing);
  EXPECT_TRUE(testsupport::InstalledPrinters().empty());
}

// The installed layout: the library in ../LIBDIR, or beside the program, which comes first.
TEST_F(InstallCommandTest, TheLibraryIsFoundAsInstalled) {
  namespace fs = std::filesystem;
  WriteSampleSetup(root_);
  const fs::path tree = root_.File("tree");
  fs::create_directories(tree / "bin");
  fs::create_directories(tree / QZ_INSTALL_LIBDIR);
  const fs::path program = tree / "bin" / "qzutil";
  fs::copy_file(QZUTIL_PATH, program);
  fs::copy_file(ZENTIL32_PATH, tree / QZ_INSTALL_LIBDIR / "libzentil32.so");

  const std::string copied = program.string();
  auto [out, status] = RunProgram(copied, "install --json");
  ASSERT_EQ(status, 0) << out;
  EXPECT_EQ(json::parse(out)["library"], (tree / QZ_INSTALL_LIBDIR / "libzentil32.so").string());

  fs::copy_file(ZENTIL32_PATH, tree / "bin" / "libzentil32.so");
  std::tie(out, status) = RunProgram(copied, "install --json");
  ASSERT_EQ(status, 0) << out;
  EXPECT_EQ(json::parse(out)["library"], (tree / "bin" / "libzentil32.so").string());

  // Neither there nor in the build folder, which a copy elsewhere does not look into.
  fs::remove(tree / "bin" / "libzentil32.so");
  fs::remove(tree / QZ_INSTALL_LIBDIR / "libzentil32.so");
  std::tie(out, status) = RunProgram(copied, "install");
  EXPECT_EQ(status, kExitSetupLibraryMissing) << out;
}

// On the embedded spooler the queue takes its name and leaves the default alone; a device URI is
// refused before anything is installed, since that spooler prints to ports.
TEST_F(InstallCommandTest, OnTheEmbeddedSpoolerAQueueIsNamedButTakesNoDevice) {
  WriteSampleSetup(root_);
  ASSERT_TRUE(testsupport::InstallTestPrinter("Lab", kQueue, "LPT2:"));
  ASSERT_TRUE(platform::spooler().SetDefaultPrinter("Lab"));
  const std::string entry = testsupport::DefaultPrinterEntry();

  const auto named = RunQzutil({"install", "--queue", "fleet-b", "--no-default", "--json"});
  ASSERT_EQ(named.exitStatus, 0) << named.err;
  EXPECT_EQ(json::parse(named.out)["queue"]["name"], "fleet-b");
  EXPECT_EQ(json::parse(named.out)["queue"]["default"], false);
  std::vector<std::string> names;
  for (const auto& printer : testsupport::InstalledPrinters()) names.push_back(printer.printerName);
  EXPECT_EQ(names, (std::vector<std::string>{"Lab", "fleet-b"}));
  EXPECT_EQ(testsupport::DefaultPrinterEntry(), entry);

  std::filesystem::remove(root_.File("WINDOWS/KVINST.LOG"));
  const auto device = RunQzutil({"install", "--device-uri", "socket://192.0.2.10:9100"});
  EXPECT_EQ(device.exitStatus, kExitDeviceRefused);
  EXPECT_NE(device.err.find("the embedded spooler prints to ports"), std::string::npos)
      << device.err;
  EXPECT_FALSE(std::filesystem::exists(root_.File("WINDOWS/KVINST.LOG")));
  EXPECT_EQ(testsupport::InstalledPrinters().size(), 2u);
}

// --- A fleet on a private scheduler ---

const std::string kLibraryQueue = "ORVELLA_Color_Lumetra_QZ";  // the library's queue in CUPS

// What an administrator writes for a queue made by hand (README.md, "Printers"): a description
// whose model name is the model's driver name, so the queue's printer-make-and-model is that.
constexpr char kModelDescription[] =
    "*PPD-Adobe: \"4.3\"\n*ModelName: \"ORVELLA Color Lumetra QZ\"\n"
    "*NickName: \"ORVELLA Color Lumetra QZ\"\n*OpenUI *PageSize: PickOne\n"
    "*DefaultPageSize: A4\n*PageSize A4: \"\"\n*CloseUI: *PageSize\n";

class FleetInstallTest : public InstallCommandTest {
 protected:
  // The sample setup, and a queue "fleet-a" made the default by hand.
  void SetUp() override {
    InstallCommandTest::SetUp();
    WriteSampleSetup(root_);
    cups_.Scheduler().AddQueue("fleet-a", cups_.Sink().Uri());
    ASSERT_TRUE(Scheduler("lpadmin -d fleet-a"));
    testsupport::WriteFile(root_.File("pkg/V100.DAT"), "firmware data\x1B\xFF" + kQueue);
    testsupport::WriteFile(root_.File("pkg/V100.QZF"),
                           "[KV_DownLoad]\r\nFileFormat=QZF\r\nDownLoadDesc=Controller\r\n"
                           "DownLoadVersion=1.00\r\nDownLoadFile=V100.DAT\r\nDownLoadPrinter=" +
                               kQueue + "\r\n");
  }

  bool Scheduler(const std::string& command) { return cups_.Scheduler().Command(command) == 0; }
  // The default destination lpstat -d names, "" when there is none.
  static std::string DefaultDestination() {
    const std::string said = RunProgram("LC_ALL=C lpstat", "-d").first;
    const std::string prefix = "system default destination: ";
    if (said.compare(0, prefix.size(), prefix) != 0) return "";
    return said.substr(prefix.size(), said.find('\n') - prefix.size());
  }
  // Every queue and its device, as lpstat -v lists them.
  static std::map<std::string, std::string> Devices() {
    std::map<std::string, std::string> devices;
    std::istringstream lines(RunProgram("LC_ALL=C lpstat", "-v").first);
    for (std::string line; std::getline(lines, line);) {
      const std::string prefix = "device for ";
      const size_t colon = line.find(": ");
      if (line.compare(0, prefix.size(), prefix) != 0 || colon == std::string::npos) continue;
      devices[line.substr(prefix.size(), colon - prefix.size())] = line.substr(colon + 2);
    }
    return devices;
  }
  // Downloads the package to the queue without --force and checks that its device received the
  // very job a dry run writes.
  void DownloadReachesTheDevice(const std::string& queue, testsupport::SocketSink& device) {
    const auto sent = RunQzutil({"download", root_.File("pkg/V100.QZF"), "--printer", queue});
    ASSERT_EQ(sent.exitStatus, 0) << queue << "\n" << sent.err;
    const auto dry = RunQzutil({"download", root_.File("pkg/V100.QZF"), "--printer", queue,
                                "--dry-run", root_.File("job.bin")});
    ASSERT_EQ(dry.exitStatus, 0) << dry.err;
    EXPECT_EQ(device.WaitForJobs(1),
              std::vector<std::string>{testsupport::ReadFile(root_.File("job.bin"))});
  }

  testsupport::CupsSpoolerInUse cups_;
};

TEST_F(FleetInstallTest, NamedQueuesOnTheirDevicesWithOrWithoutTheDefault) {
  testsupport::SocketSink deviceB;
  testsupport::SocketSink deviceC;
  const auto b = RunQzutil(
      {"install", "--queue", "fleet-b", "--device-uri", deviceB.Uri(), "--no-default", "--json"});
  ASSERT_EQ(b.exitStatus, 0) << b.err;
  const json queue = json::parse(b.out)["queue"];
  EXPECT_EQ(queue["name"], "fleet-b");
  EXPECT_EQ(queue["driver"], kQueue);
  EXPECT_EQ(queue["port"], deviceB.Uri());
  EXPECT_EQ(queue["default"], false);
  EXPECT_EQ(DefaultDestination(), "fleet-a");
  // The library's own queue is gone again; the entry it wrote in WIN.INI is as it was (none).
  EXPECT_EQ(Devices(), (std::map<std::string, std::string>{{"fleet-a", cups_.Sink().Uri()},
                                                           {"fleet-b", deviceB.Uri()}}));
  EXPECT_EQ(testsupport::DefaultPrinterEntry(), "");
  // The port mapping of LPT1: was never touched.
  EXPECT_EQ(platform::profile().GetString("Ports", "LPT1:", "(none)", 100, "C:\\system.ini"),
            "(none)");

  // Short options; without --no-default the named queue takes the default, as the library's would.
  const auto c = RunQzutil({"install", "-q", "fleet-c", "-u", deviceC.Uri()});
  ASSERT_EQ(c.exitStatus, 0) << c.err;
  EXPECT_NE(c.out.find("queue:    fleet-c (driver ORVELLA Color Lumetra QZ, port " + deviceC.Uri() +
                       "), the default printer"),
            std::string::npos)
      << c.out;
  EXPECT_EQ(DefaultDestination(), "fleet-c");
  EXPECT_EQ(Devices().size(), 3u);

  // Each is fit for the package as the installed queue is, and its job reaches its own device.
  DownloadReachesTheDevice("fleet-b", deviceB);
  DownloadReachesTheDevice("fleet-c", deviceC);
}

// Without the new options the library's queue takes the server's default, as it always has; with
// --no-default alone it stays where the library put it and the default stays. --queue naming the
// library's own queue (its CUPS name) is that queue, put on the device given.
TEST_F(FleetInstallTest, TheLibrarysOwnQueueTakesTheDefaultUnlessTold) {
  testsupport::SocketSink device;
  const struct {
    std::vector<std::string> options;
    std::string defaultAfter;
    std::string deviceAfter;
  } cases[] = {
      {{}, kLibraryQueue, "parallel:/dev/lp0"},  // LPT1: unmapped
      {{"--no-default"}, "fleet-a", "parallel:/dev/lp0"},
      {{"--queue", kLibraryQueue, "--device-uri", device.Uri()}, kLibraryQueue, device.Uri()},
  };
  for (const auto& c : cases) {
    std::vector<std::string> arguments{"install", "--json"};
    arguments.insert(arguments.end(), c.options.begin(), c.options.end());
    const auto result = RunQzutil(arguments);
    ASSERT_EQ(result.exitStatus, 0) << result.err;
    EXPECT_EQ(json::parse(result.out)["queue"]["name"], kQueue);
    EXPECT_EQ(DefaultDestination(), c.defaultAfter) << arguments.size();
    EXPECT_EQ(Devices(), (std::map<std::string, std::string>{{"fleet-a", cups_.Sink().Uri()},
                                                             {kLibraryQueue, c.deviceAfter}}));
    ASSERT_TRUE(Scheduler("lpadmin -x " + kLibraryQueue + " && lpadmin -d fleet-a"));
  }
}

// Where the server had no default printer, a renamed queue leaves none (the library's queue takes
// its default along when it goes); the library's own queue keeps the default CUPS cannot unset,
// and the command says so.
TEST_F(FleetInstallTest, WithoutADefaultBeforeOnlyTheLibrarysOwnQueueStaysTheDefault) {
  ASSERT_TRUE(Scheduler("lpadmin -x fleet-a"));
  ASSERT_EQ(DefaultDestination(), "");
  const auto renamed = RunQzutil({"install", "--queue", "fleet-b", "--no-default"});
  ASSERT_EQ(renamed.exitStatus, 0) << renamed.err;
  EXPECT_EQ(renamed.err, "");
  EXPECT_EQ(DefaultDestination(), "");

  const auto own = RunQzutil({"install", "--no-default", "--json"});
  ASSERT_EQ(own.exitStatus, 0) << own.err;
  EXPECT_NE(own.err.find("there was no default printer before, and the spooler cannot unset one: "
                         "'ORVELLA Color Lumetra QZ' stays the default printer"),
            std::string::npos)
      << own.err;
  EXPECT_EQ(json::parse(own.out)["queue"]["default"], true);
  EXPECT_EQ(DefaultDestination(), kLibraryQueue);
}

// A value that is no queue name or device URI, or a name in use (in any case), stops the command
// before the library is called: no log, no queue, the default as it was.
TEST_F(FleetInstallTest, BadValuesAndTakenNamesStopBeforeAnythingIsInstalled) {
  const struct {
    std::vector<std::string> options;
    int exit;
    std::string said;
  } cases[] = {
      {{"--queue", ""}, kExitUsage, "--queue is empty"},
      {{"--queue", "fleet b"}, kExitUsage, "is not valid"},
      {{"--queue", "fleet/b"}, kExitUsage, "is not valid"},
      {{"--queue", std::string(128, 'q')}, kExitUsage, "is not valid"},
      {{"--queue", "fleet-b@host"}, kExitUsage, "names a queue on another server"},
      {{"--device-uri", "fleet-b"}, kExitUsage, "is not valid"},
      {{"--device-uri", "socket://192.0.2.10:9100\nx"}, kExitUsage, "is not valid"},
      {{"--queue", "fleet-a"}, kExitQueueNameTaken, "already exists"},
      {{"-q", "FLEET-A", "-u", "socket://192.0.2.10:9100"}, kExitQueueNameTaken, "already exists"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> arguments{"install"};
    arguments.insert(arguments.end(), c.options.begin(), c.options.end());
    const auto result = RunQzutil(arguments);
    EXPECT_EQ(result.exitStatus, c.exit) << c.options.back() << "\n" << result.err;
    EXPECT_NE(result.err.find(c.said), std::string::npos) << result.err;
    EXPECT_EQ(result.out, "");
  }
  EXPECT_FALSE(std::filesystem::exists(root_.File("WINDOWS/KVINST.LOG")));
  EXPECT_EQ(Devices(), (std::map<std::string, std::string>{{"fleet-a", cups_.Sink().Uri()}}));
  EXPECT_EQ(DefaultDestination(), "fleet-a");
}

// A device the scheduler refuses takes back what the call changed there: the library's new queue
// is removed and the default restored. A library queue that was there before stays as it was.
TEST_F(FleetInstallTest, ARefusedDeviceTakesBackWhatTheCallChanged) {
  for (const std::string uri : {"nobackend://192.0.2.10", "file:///tmp/qz-fleet-device"}) {
    const auto result = RunQzutil({"install", "--queue", "fleet-b", "--device-uri", uri});
    EXPECT_EQ(result.exitStatus, kExitDeviceRefused) << uri << "\n" << result.err;
    EXPECT_NE(result.err.find("refused the device URI '" + uri + "'"), std::string::npos)
        << result.err;
    EXPECT_NE(result.err.find("'ORVELLA Color Lumetra QZ' that the setup library made was "
                              "removed again"),
              std::string::npos)
        << result.err;
    EXPECT_EQ(Devices(), (std::map<std::string, std::string>{{"fleet-a", cups_.Sink().Uri()}}));
    EXPECT_EQ(DefaultDestination(), "fleet-a");
  }

  ASSERT_EQ(RunQzutil({"install", "--no-default"}).exitStatus, 0);
  const auto moved = RunQzutil({"install", "--device-uri", "nobackend://192.0.2.10"});
  EXPECT_EQ(moved.exitStatus, kExitDeviceRefused) << moved.err;
  EXPECT_EQ(moved.err.find("removed again"), std::string::npos) << moved.err;
  EXPECT_EQ(Devices()[kLibraryQueue], "parallel:/dev/lp0");
  EXPECT_EQ(DefaultDestination(), "fleet-a");
}

// A raw queue made by hand shows the driver "Local Raw Printer" and is refused without --force;
// once its make-and-model is the model's driver name (README.md) it is fit, and its jobs stay raw.
TEST_F(FleetInstallTest, AQueueMadeByHandIsFitOnceItCarriesTheModelsDriverName) {
  testsupport::SocketSink device;
  cups_.Scheduler().AddQueue("hand", device.Uri());
  const auto refused =
      RunQzutil({"download", root_.File("pkg/V100.QZF"), "--printer", "hand", "--json"});
  EXPECT_EQ(refused.exitStatus, kExitWarningRefused) << refused.err;

  testsupport::WriteFile(root_.File("qz.ppd"), kModelDescription);
  ASSERT_TRUE(Scheduler("lpadmin -p hand -P '" + root_.File("qz.ppd") + "'"));
  DownloadReachesTheDevice("hand", device);
}

}  // namespace
