/*
 * Tests the three exports of the ZENTIL32 library, reached through Zentil32Library. Each case
 * builds a fresh TempRoot with a chosen system version and a setup folder written by SetupFolder.
 * Make32Printer records its steps under [BRAXO] in KVINST.LOG. ReadLog reads that record back, and
 * CompleteLog or FailedLog build the expected one, so a single comparison shows where an
 * installation stopped. Other checks cover copied files, registered driver and monitor, the queue,
 * the default-printer entry, deferred renames, the CUPS backend and the exported symbol set.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <ostream>
#include <set>

#include "platform/ErrorCodes.h"
#include "platform/LastError.h"
#include "platform/Profile.h"
#include "platform/System.h"
#include "platform/SystemRoot.h"
#include "platform/spooler/Spooler.h"
#include "tests/setuplib/SetupFixture.h"
#include "tests/setuplib/Zentil32Library.h"
#include "tests/support/PrivateCups.h"
#include "tests/support/TempRoot.h"
#include "tests/support/TestPrinters.h"

namespace {

using testsupport::FileExists;
using testsupport::ReadFile;
using testsupport::SetupFolder;
using testsupport::TempRoot;
using Log = std::vector<std::pair<std::string, std::string>>;

// The function-local static loads the library once, on first use, and every test in the process
// shares it.
const testsupport::Zentil32Library& Library() {
  static testsupport::Zentil32Library library;
  return library;
}

// The log's keys in file order with their values.
Log ReadLog() {
  // Key names are read with a 4096-character buffer and values with 64. "<missing>" shows up only
  // for a listed key whose value cannot be read.
  Log log;
  for (const std::string& key : platform::profile().GetKeyNames("BRAXO", 4096, "KVINST.LOG")) {
    log.emplace_back(key,
                     platform::profile().GetString("BRAXO", key, "<missing>", 64, "KVINST.LOG"));
  }
  return log;
}

// The record of a full run. CopyMonior stays empty even on success, and createMonitor is "" where
// no monitor is installed (the NT 3.51 row) and "Success" elsewhere.
Log CompleteLog(const std::string& createMonitor) {
  return {{"Install", "Complete"},
          {"Initialize", "Success"},
          {"IdentifyPrinter", "Success"},
          {"GetDestPath", "Success"},
          {"CopyMonior", ""},
          {"CreateMonior", createMonitor},
          {"AddPrinterDriver", "Success"},
          {"SetPrinterData", "Success"},
          {"CreatePrinter", "Success"},
          {"AllFunction", "Success"}};
}

// Steps before failedStep become Success, failedStep becomes Fail, and later steps stay empty;
// Install stays Incomplete. For example, FailedLog("IdentifyPrinter") gives Initialize=Success,
// IdentifyPrinter=Fail and every later step "".
Log FailedLog(const std::string& failedStep) {
  Log log = {{"Install", "Incomplete"}, {"Initialize", ""},     {"IdentifyPrinter", ""},
             {"GetDestPath", ""},       {"CopyMonior", ""},     {"CreateMonior", ""},
             {"AddPrinterDriver", ""},  {"SetPrinterData", ""}, {"CreatePrinter", ""},
             {"AllFunction", ""}};
  for (auto& [key, value] : log) {
    if (key == failedStep) {
      value = "Fail";
      break;
    }
    // "CopyMonior" is only ever written when it fails.
    if (key != "Install" && key != "CopyMonior") value = "Success";
  }
  return log;
}

// One system under test. The version triple goes to SetVersion, and result is what Make32Printer
// must return, the same code Get32OSVer gives that version (for example 1/4.10 gives 0x0010). The
// folders are relative to the root, and monitor says whether KVLMON.DLL is installed and
// registered.
struct Installation {
  const char* name;
  uint32_t platformId, major, minor;
  int32_t result;
  const char* driverFolder;  // below the root
  const char* systemFolder;
  bool monitor;
};

// Lets gtest print the system name, rather than raw bytes, for a failing parameter.
void PrintTo(const Installation& installation, std::ostream* os) { *os << installation.name; }

class Make32PrinterTest : public ::testing::TestWithParam<Installation> {
 protected:
  TempRoot root_;
};

TEST_P(Make32PrinterTest, CompleteInstallation) {
  const Installation& c = GetParam();
  root_.SetVersion(c.platformId, c.major, c.minor);
  SetupFolder setup;
  // Two REMOVEFILES entries: A.DLL with target NUL and B.DLL with a new path. Their effect is
  // checked at the end of the test.
  setup.removeFiles = "C:\\OLD\\A.DLL=NUL\r\nC:\\OLD\\B.DLL=C:\\NEW\\B.DLL\r\n";
  setup.Write(root_);

  EXPECT_EQ(Library().Make32Printer(), c.result);
  EXPECT_EQ(ReadLog(), CompleteLog(c.monitor ? "Success" : ""));

  const std::string driverFolder = std::string(c.driverFolder) + "/";
  for (const char* file : {"QZDRV.DLL", "QZUI.DLL", "QZDRV.DAT", "QZDRV.HLP"}) {
    EXPECT_TRUE(FileExists(root_.File(driverFolder + file))) << file;
  }
  EXPECT_TRUE(FileExists(root_.File("WINDOWS/INF/QZDRV.INF")));
  // The monitor library exists in the system folder exactly where the row expects a monitor.
  EXPECT_EQ(FileExists(root_.File(std::string(c.systemFolder) + "/KVLMON.DLL")), c.monitor);

  const auto printers = testsupport::InstalledPrinters();
  ASSERT_EQ(printers.size(), 1u);
  EXPECT_EQ(printers[0].printerName, "ORVELLA Color Lumetra QZ");
  EXPECT_EQ(printers[0].driverName, "ORVELLA Color Lumetra QZ");
  EXPECT_EQ(printers[0].portName, "LPT1:");
  EXPECT_EQ(printers[0].printProcessor, "WinPrint");
  EXPECT_EQ(printers[0].dataType, "RAW");
  EXPECT_EQ(printers[0].priority, 1u);
  EXPECT_EQ(testsupport::DefaultPrinterEntry(), "ORVELLA Color Lumetra QZ,WinPrint,LPT1:");

  // The driver and (where it belongs) the monitor are registered: a second registration is
  // refused as "already installed".
  platform::DriverInfo3 driver;
  driver.name = "ORVELLA Color Lumetra QZ";
  driver.driverPath = "QZDRV.DLL";
  driver.dataFile = "QZDRV.DAT";
  driver.configFile = "QZUI.DLL";
  // A second level-3 registration of the same driver must be refused as already installed, which
  // proves the first one took place.
  EXPECT_FALSE(platform::spooler().AddPrinterDriver(3, driver));
  EXPECT_EQ(platform::GetLastError(), platform::kErrorPrinterDriverAlreadyInstalled);
  if (c.monitor) {
    EXPECT_FALSE(platform::spooler().AddMonitor({"QZ Language Monitor", "", "KVLMON.DLL"}));
    EXPECT_EQ(platform::GetLastError(), platform::kErrorPrintMonitorAlreadyInstalled);
  }
  // Only Windows NT 3.51 carries out "REMOVEFILES", last line first.
  EXPECT_EQ(platform::PendingFileOperations(),
            c.result == 0x8001 ? "C:\\OLD\\B.DLL|C:\\NEW\\B.DLL\nC:\\OLD\\A.DLL|\n" : "");
}

// Each instantiated test is named after param.name, for example
// Systems/Make32PrinterTest.CompleteInstallation/WindowsNT4.
INSTANTIATE_TEST_SUITE_P(
    Systems, Make32PrinterTest,
    ::testing::Values(
        Installation{"Windows98", 1, 4, 10, 0x0010, "WINDOWS/SYSTEM", "WINDOWS/SYSTEM", true},
        Installation{"WindowsNT351", 2, 3, 51, 0x8001, "WINDOWS/SYSTEM32/SPOOL/DRIVERS/W32X86",
                     "WINDOWS/SYSTEM32", false},
        Installation{"WindowsNT4", 2, 4, 0, 0x8002, "WINDOWS/SYSTEM32/SPOOL/DRIVERS/W32X86",
                     "WINDOWS/SYSTEM32", true}),
    [](const ::testing::TestParamInfo<Installation>& info) { return info.param.name; });

// Each case spoils the setup folder or the version so that the run returns 0 and the log stops at
// failedStep. No queue and no default entry may remain.
TEST(Make32Printer, StopsAtTheFailedStep) {
  struct Case {
    const char* name;
    std::function<void(SetupFolder&)> change;
    uint32_t platformId, major;
    const char* failedStep;
  } cases[] = {
      {"no DriverInfo", [](SetupFolder& s) { s.withDriverInfo = false; }, 2, 4, "Initialize"},
      {"Win32s", [](SetupFolder&) {}, 0, 3, "Initialize"},
      {"Windows NT 3.5", [](SetupFolder&) {}, 2, 3, "Initialize"},
      {"monitor library missing", [](SetupFolder& s) { s.files.erase("KVLMON.001"); }, 2, 4,
       "CopyMonior"},
      // No file keys: nothing is copied, and the spooler refuses the driver.
      {"File1 missing",
       [](SetupFolder& s) {
         s.driverSection.erase("File1");
         s.driverSection.erase("File2");
       },
       2, 4, "AddPrinterDriver"},
      {"driver file missing", [](SetupFolder& s) { s.driverSection["DriverFile"] = "NONE.DLL"; }, 1,
       4, "AddPrinterDriver"},
  };
  for (const Case& c : cases) {
    TempRoot root;
    // Minor 50 only for NT 3 (3.50), which Get32OSVer classifies as 0x0000; every other case uses
    // minor 0.
    root.SetVersion(c.platformId, c.major, c.platformId == 2 && c.major == 3 ? 50 : 0);
    SetupFolder setup;
    c.change(setup);
    setup.Write(root);
    EXPECT_EQ(Library().Make32Printer(), 0) << c.name;
    EXPECT_EQ(ReadLog(), FailedLog(c.failedStep)) << c.name;
    EXPECT_TRUE(testsupport::InstalledPrinters().empty()) << c.name;
    EXPECT_EQ(testsupport::DefaultPrinterEntry(), "") << c.name;
  }
}

// A driver section without the name of the printer or of its driver file names nothing to
// install: no queue named "?", no file copied, no monitor or driver registered.
TEST(Make32Printer, DriverSectionWithoutNameOrDriverFileInstallsNothing) {
  // Each key is removed in turn from a fresh root on NT 4.0, and either removal stops the run at
  // IdentifyPrinter.
  for (const char* key : {"PrinterName", "DriverFile"}) {
    TempRoot root;
    root.SetVersion(2, 4, 0);
    SetupFolder setup;
    setup.driverSection.erase(key);
    setup.Write(root);
    EXPECT_EQ(Library().Make32Printer(), 0) << key;
    EXPECT_EQ(ReadLog(), FailedLog("IdentifyPrinter")) << key;
    EXPECT_TRUE(testsupport::InstalledPrinters().empty()) << key;
    EXPECT_EQ(testsupport::DefaultPrinterEntry(), "") << key;
    const std::string driverFolder = root.File("WINDOWS/SYSTEM32/SPOOL/DRIVERS/W32X86/");
    for (const char* file : {"KVLMON.001", "QZDRV.DAT", "QZUI.DLL"}) {
      EXPECT_FALSE(FileExists(driverFolder + file)) << key << " " << file;
    }
    EXPECT_FALSE(FileExists(root.File("WINDOWS/INF/QZDRV.INF"))) << key;
    // No monitor or driver was written into the spooler's registry files.
    EXPECT_EQ(ReadFile(root.File("spool/monitors.ini")), "") << key;
    EXPECT_EQ(ReadFile(root.File("spool/drivers.ini")), "") << key;
  }
}

// File1 and File2 hold the dependent files. The copy runs from the last name to the first, so
// c.hlp arrives, b.dll is missing, and a.dll is never reached.
TEST(Make32Printer, DependentFilesAreCopiedFromTheLastToTheFirst) {
  TempRoot root;
  SetupFolder setup;
  setup.driverSection["File1"] = "a.dll,b.dll";
  setup.driverSection["File2"] = "c.hlp";
  setup.files["a.dll"] = "a";
  setup.files["c.hlp"] = "c";  // b.dll is missing: the copy stops there
  setup.Write(root);
  Library().Make32Printer();
  const std::string folder = root.File("WINDOWS/SYSTEM32/SPOOL/DRIVERS/W32X86/");
  EXPECT_TRUE(FileExists(folder + "c.hlp"));
  EXPECT_FALSE(FileExists(folder + "a.dll"));
  EXPECT_TRUE(FileExists(root.File("SETUP/a.dll")));  // the source stays
}

TEST(Make32Printer, SetupFolderThatIsTheDriverFolderIsNotCopied) {
  // FilePath names the NT driver folder, with and without a trailing backslash, and the setup
  // folder is written there. The run must still complete, with the files left in place.
  for (const char* suffix : {"", "\\"}) {
    TempRoot root;
    SetupFolder setup;
    setup.driverSection["FilePath"] =
        std::string("C:\\WINDOWS\\SYSTEM32\\SPOOL\\DRIVERS\\W32X86") + suffix;
    setup.Write(root, "WINDOWS/SYSTEM32/SPOOL/DRIVERS/W32X86");
    EXPECT_EQ(Library().Make32Printer(), 0x8002) << suffix;
    EXPECT_EQ(ReadLog(), CompleteLog("Success")) << suffix;
    EXPECT_TRUE(FileExists(root.File("WINDOWS/SYSTEM32/SPOOL/DRIVERS/W32X86/QZDRV.DLL")));
  }
}

// The second run over an existing installation still completes. It keeps a single queue and puts
// back the default entry that was pointed at another printer in between.
TEST(Make32Printer, SecondRunOverAnExistingInstallationSucceeds) {
  TempRoot root;
  root.SetVersion(1, 4, 10);
  SetupFolder setup;
  setup.Write(root);
  ASSERT_EQ(Library().Make32Printer(), 0x0010);
  platform::profile().WriteString("windows", std::string("device"),
                                  std::string("Other,WinPrint,LPT2:"), "WIN.INI");
  setup.Write(root);
  EXPECT_EQ(Library().Make32Printer(), 0x0010);
  EXPECT_EQ(ReadLog(), CompleteLog("Success"));
  EXPECT_EQ(testsupport::InstalledPrinters().size(), 1u);
  EXPECT_EQ(testsupport::DefaultPrinterEntry(), "ORVELLA Color Lumetra QZ,WinPrint,LPT1:");
}

// Win32s gives 0x0001 and any platform-1 4.x gives 0x0010. NT 3.51 gives 0x8001 but 3.50 gives 0,
// NT 4.0 and later give 0x8002, and an unknown platform 3 gives 0.
TEST(Get32OSVer, ClassifiesTheSystem) {
  struct Case {
    uint32_t platformId, major, minor, code;
  } cases[] = {
      {0, 3, 10, 0x0001}, {1, 4, 0, 0x0010},  {1, 4, 10, 0x0010}, {1, 4, 90, 0x0010},
      {2, 3, 51, 0x8001}, {2, 3, 50, 0x0000}, {2, 4, 0, 0x8002},  {2, 5, 0, 0x8002},
      {2, 10, 0, 0x8002}, {3, 1, 0, 0x0000},
  };
  for (const Case& c : cases) {
    TempRoot root;
    root.SetVersion(c.platformId, c.major, c.minor);
    EXPECT_EQ(Library().Get32OSVer(), c.code) << c.platformId << " " << c.major << "." << c.minor;
  }
}

TEST(Zentil32, ExportsOnlyItsThreeEntryPoints) {
  // nm lists the dynamic symbols defined in the built library. The unique_ptr closes the pipe
  // through pclose.
  std::unique_ptr<FILE, int (*)(FILE*)> nm(
      popen("nm -D --defined-only " ZENTIL32_PATH " 2>/dev/null", "r"), pclose);
  ASSERT_TRUE(nm);
  std::set<std::string> functions;
  char line[1024];
  while (fgets(line, sizeof line, nm.get())) {
    char type = 0;
    char name[900];
    // Each line reads "address type name". The address is skipped, and only code symbols of type T
    // or weak W are kept, so data symbols don't count.
    if (sscanf(line, "%*s %c %899s", &type, name) == 2 && (type == 'T' || type == 'W')) {
      functions.insert(name);
    }
  }
  EXPECT_EQ(functions, (std::set<std::string>{"Get32OSVer", "Make32Printer", "Make32PrinterUI"}));
}

}  // namespace

namespace {

// Unsets the variables through which Qt would find a display, for the guard's lifetime.
class NoDisplay {
 public:
  // Saves the value of each set variable before unsetting it. The destructor restores only those,
  // so a variable that was unset before stays unset.
  NoDisplay() {
    for (const char* name : kNames) {
      if (const char* value = std::getenv(name)) saved_.emplace_back(name, value);
      ::unsetenv(name);
    }
  }
  ~NoDisplay() {
    for (const auto& [name, value] : saved_) ::setenv(name.c_str(), value.c_str(), 1);
  }

 private:
  // Qt may find a display through any of these three variables.
  static constexpr const char* kNames[] = {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"};
  std::vector<std::pair<std::string, std::string>> saved_;
};

// Without a display a valid INF file ends with 0 and a missing one with -2. Neither copies a file
// or creates a queue.
TEST(Make32PrinterUI, WithoutADisplayTheDialogCannotOpenAndNothingIsInstalled) {
  TempRoot root;
  testsupport::WriteFile(root.File("DISK/ORVQZ.INF"), ReadFile(QZ_FIXTURE_DIR "/inf/ORVQZ.INF"));
  testsupport::WriteFile(root.File("DISK/QZDRV.DLL"), "driver");
  NoDisplay noDisplay;
  EXPECT_EQ(Library().Make32PrinterUI(0, "C:\\DISK\\ORVQZ.INF", 1), 0);
  EXPECT_EQ(Library().Make32PrinterUI(0, "C:\\DISK\\MISSING.INF", 1), -2);
  EXPECT_FALSE(FileExists(root.File("WINDOWS/SYSTEM32/SPOOL/DRIVERS/W32X86/QZDRV.DLL")));
  EXPECT_FALSE(FileExists(root.File("WINDOWS/INF/ORVQZ.INF")));
  EXPECT_TRUE(testsupport::InstalledPrinters().empty());
}

}  // namespace

namespace {

// Holds an advisory lock on a file for its lifetime: the file is in use.
class FileInUse {
 public:
  // This helper takes an exclusive lock rather than a shared one.
  explicit FileInUse(const std::string& hostPath) : fd_(::open(hostPath.c_str(), O_RDONLY)) {
    ::flock(fd_, LOCK_EX);
  }
  ~FileInUse() { ::close(fd_); }

 private:
  int fd_;
};

// An older KVLMON.DLL in the system folder is locked during the run. NT 4.0 gets the new library
// in the driver folder at once. Windows 98 gets a Wininit.ini [Rename] entry for the next start
// and keeps the old file.
TEST(Make32Printer, MonitorLibraryInUseIsRenamedInstead) {
  struct Case {
    const char* name;
    uint32_t platformId, major, minor;
    const char* systemFolder;
    bool renamedAtOnce;
  } cases[] = {
      {"Windows NT 4.0: moved at once", 2, 4, 0, "WINDOWS/SYSTEM32", true},
      {"Windows 98: renamed at the next start", 1, 4, 10, "WINDOWS/SYSTEM", false},
  };
  for (const Case& c : cases) {
    TempRoot root;
    root.SetVersion(c.platformId, c.major, c.minor);
    SetupFolder setup;
    setup.Write(root);
    const std::string installed = root.File(std::string(c.systemFolder) + "/KVLMON.DLL");
    testsupport::WriteFile(installed, "older monitor library");
    const FileInUse inUse(installed);
    EXPECT_EQ(Library().Make32Printer(), c.platformId == 1 ? 0x0010 : 0x8002) << c.name;
    EXPECT_EQ(ReadLog(), CompleteLog("Success")) << c.name;
    const std::string driverFolder =
        c.platformId == 1 ? std::string("C:\\WINDOWS\\SYSTEM")
                          : std::string("C:\\WINDOWS\\SYSTEM32\\SPOOL\\DRIVERS\\W32X86");
    // The Rename key is the target path and its value the source; the default "" means no entry
    // was written.
    const std::string rename = platform::profile().GetString(
        "Rename", driverFolder + "\\KVLMON.DLL", "", 300, "Wininit.ini");
    if (c.renamedAtOnce) {
      EXPECT_EQ(ReadFile(platform::HostPath(driverFolder + "\\KVLMON.DLL")),
                "language monitor library");
      EXPECT_EQ(rename, "") << c.name;
    } else {
      EXPECT_EQ(rename, driverFolder + "\\KVLMON.001") << c.name;
      EXPECT_EQ(ReadFile(installed), "older monitor library") << c.name;
    }
  }
}

}  // namespace

// The CUPS backend is in use, and LPT1: is routed to a sink.
TEST(Make32Printer, InstallsARawQueueIntoCups) {
  TempRoot root;
  testsupport::CupsSpoolerInUse cups;
  cups.RoutePortToSink("LPT1:");
  SetupFolder().Write(root);

  EXPECT_EQ(Library().Make32Printer(), 0x8002);
  EXPECT_EQ(ReadLog(), CompleteLog("Success"));
  // The scheduler has the queue, under a name CUPS allows, and takes it as its default.
  EXPECT_EQ(cups.Scheduler().Command("lpstat -v ORVELLA_Color_Lumetra_QZ"), 0);
  EXPECT_EQ(cups.Scheduler().Command("lpstat -d | grep -q ': ORVELLA_Color_Lumetra_QZ$'"), 0);
  std::string defaultPrinter;
  ASSERT_TRUE(platform::spooler().GetDefaultPrinter(&defaultPrinter));
  EXPECT_EQ(defaultPrinter, "ORVELLA Color Lumetra QZ");
  EXPECT_EQ(testsupport::DefaultPrinterEntry(), "ORVELLA Color Lumetra QZ,WinPrint,LPT1:");

  // What the printer list reads of it: the level-2 record of the opened queue.
  platform::PrinterHandle printer = 0;
  ASSERT_TRUE(platform::spooler().OpenPrinter("ORVELLA Color Lumetra QZ", &printer, nullptr));
  platform::PrinterInfo2 info;
  uint32_t needed = 0;
  // The first call passes size 0 to learn the needed size. The second call, with that size, must
  // succeed.
  platform::spooler().GetPrinter(printer, 0, &needed, &info);
  ASSERT_TRUE(platform::spooler().GetPrinter(printer, needed, &needed, &info));
  platform::spooler().ClosePrinter(printer);
  EXPECT_EQ(info.printerName, "ORVELLA Color Lumetra QZ");
  EXPECT_EQ(info.driverName, "ORVELLA Color Lumetra QZ");
  // Through CUPS the port reads as the sink's URI, not LPT1:.
  EXPECT_EQ(info.portName, cups.Sink().Uri());
  EXPECT_NE(info.attributes & platform::kPrinterAttributeDefault, 0u);
}
