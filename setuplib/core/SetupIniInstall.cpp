/*
 * Runs the silent installation driven by the setup INI. Make32Printer checks the OS and reads the
 * driver section into a DriverInfo3 through ReadDriverInfo. It then finds the driver folder,
 * places and registers the language monitor on 95/98 and NT 4, copies the INF and driver files,
 * adds the driver, creates the queue and makes it the default printer. Each step is logged with
 * LogStep, and every failure goes through Stop, which logs the failed step and an incomplete
 * install and returns 0.
 */
#include "setuplib/core/SetupIniInstall.h"

#include <vector>

#include "platform/ErrorCodes.h"
#include "platform/LastError.h"
#include "platform/Profile.h"
#include "platform/System.h"
#include "platform/version/VersionLibrary.h"
#include "setuplib/core/Exports.h"
#include "setuplib/core/Globals.h"
#include "setuplib/core/InstallLog.h"
#include "setuplib/core/OsVersion.h"
#include "setuplib/core/QueueSetup.h"
#include "setuplib/core/SetupFiles.h"

namespace setuplib {

namespace {

constexpr uint32_t kValueSize = 128;
constexpr uint32_t kMonitorFileSize = 260;
constexpr uint32_t kPathSize = 260;
// The delivered and installed names differ, so the new file and the one in place can both sit in
// the driver folder.
constexpr const char* kMonitorDelivered = "KVLMON.001";
constexpr const char* kMonitorInstalled = "KVLMON.DLL";

// Reads one key of the driver section from the INI on each call, giving "?" when the key is
// absent.
std::string ReadValue(const char* key, uint32_t size = kValueSize) {
  return platform::profile().GetString(DriverInfoSection, key, "?", size, kSetupIni);
}

// A value read with the default "?" that names nothing.
bool IsMissing(const std::string& value) { return value.empty() || value[0] == '?'; }

// Returns 0 so that a failing step can end with "return Stop(step)".
int32_t Stop(const char* step) {
  LogStep(step, kFail);
  LogStep(kLogInstall, "Incomplete");
  return 0;
}

// Puts the delivered monitor library in place as KVLMON.DLL (the version library decides
// where); when the file in place is in use, renames at once (NT) or at the next start (95/98).
bool PlaceMonitorLibrary(uint32_t osCode, const std::string& environment,
                         const std::string& windowsFolder, const std::string& driverFolder,
                         const std::string& setupFolder) {
  // The copy's result is not checked; the outcome of VerInstallFile below decides.
  CopySetupFiles(environment, setupFolder, TargetKind::kDriverFolder, {kMonitorDelivered});
  platform::VersionLibrary& version = platform::versionLibrary();
  std::string currentFolder;
  std::string destFolder;
  // VerFindFile results above 2 end the placement with false; results 0, 1 and 2 go on.
  if (version.VerFindFile(platform::kVfffIsSharedFile, kMonitorInstalled, windowsFolder,
                          driverFolder, &currentFolder, kPathSize, &destFolder, kPathSize) > 2) {
    return false;
  }
  std::string temporary;
  uint32_t result =
      version.VerInstallFile(platform::kViffDontDeleteOld, kMonitorDelivered, kMonitorInstalled,
                             driverFolder, destFolder, currentFolder, &temporary);
  // When the first result has any bit of 0x7A set, the install is tried again with the force flag.
  if ((result & 0x7A) != 0) {
    result =
        version.VerInstallFile(platform::kViffForceInstall, kMonitorDelivered, kMonitorInstalled,
                               driverFolder, destFolder, currentFolder, &temporary);
  }
  // When any bit of 0x680 is set, the delivered file is renamed directly. NT 4 moves it over the
  // DLL now, and 95/98 gets a Wininit.ini [Rename] entry, installed=delivered, for the next start.
  if ((result & 0x680) != 0) {
    const std::string delivered = driverFolder + "\\" + kMonitorDelivered;
    const std::string installed = driverFolder + "\\" + kMonitorInstalled;
    if (osCode == kOsNt4) {
      return platform::system().MoveFileEx(delivered, installed, platform::kMoveReplaceExisting);
    }
    return platform::profile().WriteString("Rename", installed, delivered, "Wininit.ini");
  }
  // Any other non-zero result counts as failure.
  return result == 0;
}

bool RegisterMonitor(const std::string& environment) {
  platform::MonitorInfo2 monitor;
  monitor.name = ReadValue("MonitorName");
  monitor.environment = environment;
  monitor.dllName = ReadValue("MonitorFile", kMonitorFileSize);
  // Succeeds when the monitor is added or the spooler reports it as already installed;
  // GetLastError is read only after AddMonitor fails.
  return platform::spooler().AddMonitor(monitor) ||
         IsAlreadyThere(platform::GetLastError(), platform::kErrorPrintMonitorAlreadyInstalled);
}

// An existing queue of the same name counts as created.
bool CreateQueue(const platform::PrinterInfo2& printer) {
  platform::Spooler& spooler = platform::spooler();
  const platform::PrinterHandle handle = spooler.AddPrinter(printer);
  // With no handle, success only when the error says a printer of that name already exists.
  if (handle == 0) return platform::GetLastError() == platform::kErrorPrinterAlreadyExists;
  // The handle only signals success, so it is closed at once.
  spooler.ClosePrinter(handle);
  return true;
}

}  // namespace

void ReadDriverInfo(uint32_t osCode, platform::DriverInfo3* driver) {
  // The section is read once: a setup INI may number thousands of file keys.
  const platform::ProfileSection section(DriverInfoSection, kSetupIni);
  const auto read = [&section](const std::string& key) {
    return section.GetString(key, "?", kValueSize);
  };
  driver->version = 0x400;
  driver->environment = EnvironmentFor(osCode);
  driver->name = read("PrinterName");
  driver->driverPath = read("DriverFile");
  driver->dataFile = read("DataFile");
  driver->configFile = read("ConfigFile");
  driver->helpFile = read("HelpFile");
  std::string files;
  // File1, File2 and so on are read until the first key that comes back as "?". For example,
  // File1=a.dll and File2=b.hlp,c.dat with no File3 give a.dll, b.hlp, c.dat. An empty value keeps
  // the scan going and adds only an empty piece, which SplitAtCommas drops.
  for (int number = 1;; ++number) {
    const std::string value = read("File" + std::to_string(number));
    if (!value.empty() && value[0] == '?') break;
    files += value + ",";
  }
  driver->dependentFiles = SplitAtCommas(files, true);
  driver->monitorName = read("MonitorName");
  driver->defaultDataType = read("DataType");
}

// The export itself (C linkage: the same function as the one Exports.h declares).
extern "C" int32_t Make32Printer(void) {
  if (!StartInstallLog()) return Stop(kLogInitialize);
  const uint32_t osCode = ClassifyOs();
  // Win32s and unrecognised systems stop here; 95/98, NT 3.51 and NT 4 go on.
  if (osCode == kOsOther || osCode == kOsWin32s) return Stop(kLogInitialize);
  // Only NT 3.51 runs the REMOVEFILES moves, and their result is ignored.
  if (osCode == kOsNt351) ScheduleFileMoves();
  LogStep(kLogInitialize, kSuccess);

  platform::DriverInfo3 driver;
  ReadDriverInfo(osCode, &driver);
  // IsMissing catches both an absent key ("?") and an empty value.
  if (IsMissing(driver.name) || IsMissing(driver.driverPath)) return Stop(kLogIdentifyPrinter);
  LogStep(kLogIdentifyPrinter, kSuccess);
  const std::string windowsFolder = platform::system().GetWindowsDirectory();
  const std::string environment = driver.environment;

  std::string driverFolder;
  uint32_t needed = 0;
  if (!platform::spooler().GetPrinterDriverDirectory(environment, kPathSize, &needed,
                                                     &driverFolder)) {
    return Stop(kLogGetDestPath);
  }
  LogStep(kLogGetDestPath, kSuccess);

  // FilePath is the source folder for every copy below.
  const std::string setupFolder = ReadValue("FilePath");
  // NT 3.51 gets no language monitor; the monitor steps run only on 95/98 and NT 4.
  if (osCode == kOsWindows9x || osCode == kOsNt4) {
    if (!PlaceMonitorLibrary(osCode, environment, windowsFolder, driverFolder, setupFolder)) {
      return Stop(kLogCopyMonitor);
    }
    if (!RegisterMonitor(environment)) return Stop(kLogCreateMonitor);
    LogStep(kLogCreateMonitor, kSuccess);
  }

  // The results of both copies are not checked, and the driver is added whatever they returned.
  CopySetupFiles(environment, setupFolder, TargetKind::kInfFolder, {ReadValue("InfFile")});
  CopySetupFiles(environment, setupFolder, TargetKind::kDriverFolder, driver.dependentFiles);
  // Only the driver path is made absolute in the driver folder; the other file names stay as read.
  driver.driverPath = driverFolder + "\\" + driver.driverPath;

  // NT 3.51 gets a level 2 description with data type RAW; the other systems get level 3 with the
  // INI's DataType.
  const uint32_t level = osCode == kOsNt351 ? 2 : 3;
  if (osCode == kOsNt351) driver.defaultDataType = platform::kDataTypeRaw;
  if (!platform::spooler().AddPrinterDriver(level, driver) &&
      !IsAlreadyThere(platform::GetLastError(), platform::kErrorPrinterDriverAlreadyInstalled)) {
    return Stop(kLogAddPrinterDriver);
  }
  LogStep(kLogAddPrinterDriver, kSuccess);

  const platform::PrinterInfo2 printer = QueueDescription(driver.name, driver.defaultDataType);
  // SetPrinterData is logged as success without any call being made.
  LogStep(kLogSetPrinterData, kSuccess);
  if (!CreateQueue(printer)) return Stop(kLogCreatePrinter);
  LogStep(kLogCreatePrinter, kSuccess);

  WriteDefaultPrinter(driver.name);  // no change is broadcast
  LogStep(kLogAllFunction, kSuccess);
  LogStep(kLogInstall, "Complete");
  // Success returns the OS code, such as 0x8002 for NT 4. It is never 0 here, because kOsOther
  // stopped earlier.
  return static_cast<int32_t>(osCode);
}

}  // namespace setuplib
