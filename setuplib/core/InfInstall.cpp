/*
 * Carries out Make32PrinterUI. It checks the INF signature against the OS, reads the
 * manufacturer's models into ModelList for dialog 106, then copies the chosen model's files
 * through a setup file queue with the spooler stopped. After that it adds the language monitor and
 * the driver, creates or rewrites the queue, and makes it the default printer. During the commit,
 * FileQueueCallback records each copied file in CopiedFiles, and InstallPrinterDriver reads that
 * list as the driver's dependent files, so the copy has to come first. A spooler stop or start
 * that reports an error sets SpoolerRestartFailed, which turns a success into result 2.
 */
#include "setuplib/core/InfInstall.h"

#include <vector>

#include "platform/CodePage.h"
#include "platform/ErrorCodes.h"
#include "platform/LastError.h"
#include "platform/System.h"
#include "platform/SystemRoot.h"
#include "platform/spooler/SettingsChange.h"
#include "platform/spooler/Spooler.h"
#include "setuplib/core/Exports.h"
#include "setuplib/core/Globals.h"
#include "setuplib/core/InfReading.h"
#include "setuplib/core/ModelDialog.h"
#include "setuplib/core/OsVersion.h"
#include "setuplib/core/QueueSetup.h"
#include "setuplib/core/SetupFiles.h"
#include "setuplib/core/SpoolerControl.h"
#include "setuplib/core/SystemErrorBox.h"

namespace setuplib {

namespace {

constexpr uint32_t kPathSize = 260;
constexpr uint32_t kModelListSize = 4160;

// Text before the first comma, or all of it when there is none: "A.DRV,x" gives "A.DRV" and
// "A.DRV" stays "A.DRV", because find gives npos and substr takes the rest.
std::string FirstField(const std::string& text) { return text.substr(0, text.find(',')); }

// Appends one backslash unless it is already there, so an empty folder becomes "\" and "C:\DRV"
// becomes "C:\DRV\".
std::string WithBackslash(std::string folder) {
  if (folder.empty() || folder.back() != '\\') folder += '\\';
  return folder;
}

// Any OS code other than Windows 9x and NT 4 never suits, so Win32s, NT 3.51 and unknown systems
// make Make32PrinterUI return -2. The comparisons ignore case.
bool SignatureSuits(uint32_t osCode, const std::string& signature) {
  if (osCode == kOsWindows9x) {
    return platform::EqualsNoCase(signature, "$Windows 95$") ||
           platform::EqualsNoCase(signature, "$CHICAGO$");
  }
  return osCode == kOsNt4 && platform::EqualsNoCase(signature, "$Windows NT$");
}

std::string ReadValue(const std::string& infPath, const std::string& section,
                      const std::string& key) {
  std::string value;
  // InfReadValue also looks in the section named by the section's "DataSection" key, and the value
  // is limited by kPathSize.
  InfReadValue(infPath, section, key, &value, kPathSize);
  return value;
}

std::string DataType(const std::string& infPath, const std::string& installSection) {
  const std::string type = ReadValue(infPath, installSection, "DefaultDataType");
  // Falls back to the raw data type when the INF gives no DefaultDataType, so the driver and the
  // queue always get a type.
  return type.empty() ? platform::kDataTypeRaw : type;
}

std::string LanguageMonitorLine(const std::string& infPath, const std::string& installSection) {
  std::string line;
  // When the monitor line does not fit kPathSize, the result stays empty, and callers then treat
  // it as having no language monitor.
  GetLanguageMonitor(infPath, installSection, &line, kPathSize, nullptr);
  return line;
}

bool DriverFolder(const std::string& environment, std::string* folder) {
  uint32_t needed = 0;
  // The result is the spooler call's success, and `needed` is not read afterwards.
  return platform::spooler().GetPrinterDriverDirectory(environment, kPathSize, &needed, folder);
}

// Copies the INF file into the INF folder; the path later reads use.
std::string InstallInfFile(const std::string& infPath, const std::string& environment) {
  std::string folder;
  // When the INF folder is unknown or the copy fails, the original path is returned, so later
  // reads still have a readable file.
  if (!GetTargetFolder(environment, TargetKind::kInfFolder, &folder)) return infPath;
  const std::string installed =
      WithBackslash(folder) + std::string(platform::FileNamePart(infPath));
  return platform::system().CopyFile(infPath, installed, false) ? installed : infPath;
}

void NoteSpoolerResult(uint32_t result) {
  // Only sets the flag and never clears it, so one failed stop or start is still reported as 2
  // after everything else succeeds.
  if (result != 0) SpoolerRestartFailed = true;
}

// Queues the monitor library and the install section, commits with the spooler stopped.
uint32_t CopyWithSpoolerStopped(intptr_t owner, platform::InfHandle inf,
                                platform::FileQueueHandle queue, void* context,
                                const std::string& installSection, const std::string& sourceRoot) {
  platform::SetupApi& setup = platform::setupApi();
  NoteSpoolerResult(SpoolerControl(kSpoolerStop));
  uint32_t error = 0;
  if (!setup.SetupInstallFilesFromInfSection(inf, 0, queue, installSection, sourceRoot,
                                             platform::kCopyNewer) ||
      !setup.SetupCommitFileQueue(static_cast<platform::WindowHandle>(owner), queue,
                                  FileQueueCallback, context)) {
    // Taken before the spooler is started again, so the restart cannot overwrite the error of the
    // failed copy.
    error = platform::GetLastError();
  }
  // Runs on both paths, so a failed copy never leaves the spooler stopped.
  NoteSpoolerResult(SpoolerControl(kSpoolerStart));  // also after a failed copy
  return error;
}

// Opens the queue that exists already and takes its description.
bool ReadExistingQueue(intptr_t owner, const std::string& model, platform::PrinterHandle* printer,
                       platform::PrinterInfo2* info) {
  platform::Spooler& spooler = platform::spooler();
  platform::PrinterDefaults defaults;
  defaults.dataType = platform::kDataTypeRaw;
  defaults.desiredAccess = platform::kPrinterAllAccess;
  if (!spooler.OpenPrinter(model, printer, &defaults)) {
    ShowSystemError(owner, platform::GetLastError());
    return false;
  }
  uint32_t needed = 0;
  spooler.GetPrinter(*printer, 0, &needed, info);
  // The first GetPrinter call only learns the size needed, and this second call fills `info` with
  // that size. If OpenPrinter fails, `*printer` keeps the 0 left by the failed AddPrinter, and
  // CreatePrinterQueue relies on that.
  return spooler.GetPrinter(*printer, needed, &needed, info);
}

// Renews the bidirectional bit and the device mode and writes the description.
bool WriteQueue(platform::PrinterHandle printer, const std::string& model, bool bidirectional,
                platform::PrinterInfo2* info) {
  platform::Spooler& spooler = platform::spooler();
  if (bidirectional) {
    info->attributes |= platform::kPrinterAttributeEnableBidi;
  } else {
    info->attributes &= ~platform::kPrinterAttributeEnableBidi;
  }
  // With mode 0 the call reports the device mode's size, and zero or less means the driver gives
  // none.
  if (spooler.DocumentProperties(printer, model, nullptr, nullptr, 0) <= 0) return false;
  std::vector<uint8_t> devMode;
  if (spooler.DocumentProperties(printer, model, &devMode, nullptr, platform::kDmOutBuffer) !=
      platform::kIdOk) {
    return false;
  }
  // The fresh device mode replaces any mode an existing queue had, so the queue gets the driver's
  // defaults.
  info->devMode = devMode;
  return spooler.SetPrinter(printer, *info, 0);
}

void MakeDefaultPrinter(const std::string& model) {
  WriteDefaultPrinter(model);
  // Broadcast after the default is written, so running programs reread the "windows" settings and
  // see the new default.
  platform::BroadcastSettingChange("windows");
}

}  // namespace

uint32_t FileQueueCallback(void* context, uint32_t notification, const platform::FilePaths* paths,
                           uintptr_t param) {
  // A new commit starts a fresh list, so CopiedFiles only ever names the files of the last queue.
  if (notification == platform::kNotifyStartQueue) CopiedFiles.clear();
  if (notification == platform::kNotifyStartCopy && paths != nullptr) {
    // Only the target's file name is kept, each followed by a comma: copying to "C:\SYS\A.DLL" and
    // then to "C:\SYS\B.HLP" gives "A.DLL,B.HLP,".
    CopiedFiles += std::string(platform::FileNamePart(paths->target)) + ",";
  }
  return platform::setupApi().SetupDefaultQueueCallback(context, notification, paths, param);
}

bool InstallDriverFiles(intptr_t owner, const std::string& infPath,
                        const std::string& installSection, const std::string& environment) {
  platform::SetupApi& setup = platform::setupApi();
  // The source root is the INF's folder with its separator: "D:\DRV\X.INF" gives "D:\DRV\", and a
  // bare "X.INF" gives "", which is relative to the current folder.
  const size_t cut = platform::FindLastSingleByte(infPath, "\\/");
  const std::string sourceRoot =
      cut == std::string::npos ? std::string() : infPath.substr(0, cut + 1);

  uint32_t errorLine = 0;
  const platform::InfHandle inf =
      setup.SetupOpenInfFile(infPath, platform::kInfStyleWin4, &errorLine);
  if (inf == platform::kInvalidInfHandle) {
    ShowSystemError(owner, platform::GetLastError());
    // A parse error also shows its line; errorLine stays 0 when the file could not be opened at
    // all.
    if (errorLine != 0) ShowInfErrorLine(owner, errorLine);
    return false;
  }
  std::string driverFolder;
  if (!DriverFolder(environment, &driverFolder) ||
      !setup.SetupSetDirectoryId(inf, platform::kDirIdPrinterDriver, driverFolder)) {
    ShowSystemError(owner, platform::GetLastError());
    setup.SetupCloseInfFile(inf);
    return false;
  }
  const platform::FileQueueHandle queue = setup.SetupOpenFileQueue();
  if (queue == platform::kInvalidFileQueue) {
    ShowSystemError(owner, platform::kErrorNotEnoughMemory);
    setup.SetupCloseInfFile(inf);
    return false;
  }
  void* context = setup.SetupInitDefaultQueueCallback(static_cast<platform::WindowHandle>(owner));
  if (context == nullptr) {
    ShowSystemError(owner, platform::kErrorNotEnoughMemory);
    setup.SetupCloseFileQueue(queue);
    setup.SetupCloseInfFile(inf);
    return false;
  }
  // Releases in the reverse order of acquisition, and the earlier failure paths above release only
  // what they had already opened.
  auto release = [&] {
    setup.SetupTermDefaultQueueCallback(context);
    setup.SetupCloseFileQueue(queue);
    setup.SetupCloseInfFile(inf);
  };

  const std::vector<std::string> monitor =
      SplitAtCommas(LanguageMonitorLine(infPath, installSection), false);
  // The monitor DLL, the second field of the monitor line, is copied from the INF's folder into
  // the system directory, and it is queued before the install section so that a single commit
  // copies both.
  if (monitor.size() >= 2 && !monitor[0].empty() &&
      !setup.SetupQueueCopy(queue, sourceRoot, monitor[1], platform::system().GetSystemDirectory(),
                            "", platform::kCopyNewer)) {
    ShowSystemError(owner, platform::GetLastError());
    release();
    return false;
  }
  const uint32_t error =
      CopyWithSpoolerStopped(owner, inf, queue, context, installSection, sourceRoot);
  release();
  if (error == 0) return true;
  ShowSystemError(owner, error);
  return false;
}

bool InstallLanguageMonitor(intptr_t owner, const std::string& infPath,
                            const std::string& installSection, const std::string& environment) {
  const std::vector<std::string> fields =
      SplitAtCommas(LanguageMonitorLine(infPath, installSection), false);
  // No monitor line, or one without a name or DLL, is a silent false: the caller continues without
  // a monitor.
  if (fields.size() < 2 || fields[0].empty() || fields[1].empty()) return false;
  platform::MonitorInfo2 monitor;
  monitor.name = fields[0];
  monitor.environment = environment;
  monitor.dllName = fields[1];
  if (platform::spooler().AddMonitor(monitor)) return true;
  const uint32_t error = platform::GetLastError();
  // A monitor that is already installed counts as success, so installing again does not fail here.
  if (IsAlreadyThere(error, platform::kErrorPrintMonitorAlreadyInstalled)) return true;
  ShowSystemError(owner, error);
  return false;
}

bool InstallPrinterDriver(intptr_t owner, const std::string& infPath, const std::string& model,
                          const std::string& installSection, const std::string& environment,
                          bool withMonitor) {
  std::string folder;
  // The result is not checked: when the folder is unknown the paths start with a bare "\".
  DriverFolder(environment, &folder);
  folder = WithBackslash(folder);
  // Each file is the first field of its key, prefixed with the driver folder. A missing key gives
  // `missing` under the folder, or "" when `missing` is empty: with no DataFile and install
  // section "ABC", the data file is folder + "ABC".
  auto path = [&](const std::string& key, const std::string& missing) {
    const std::string name = FirstField(ReadValue(infPath, installSection, key));
    if (name.empty()) return missing.empty() ? std::string() : folder + missing;
    return folder + name;
  };
  platform::DriverInfo3 driver;
  driver.version = 0;
  driver.name = model;
  driver.environment = environment;
  driver.driverPath = path("DriverFile", "");
  driver.dataFile = path("DataFile", installSection);
  driver.configFile = path("ConfigFile", "");
  driver.helpFile = path("HelpFile", "");
  // CopiedFiles comes from the commit in InstallDriverFiles, so that call has to run first.
  driver.dependentFiles = SplitAtCommas(CopiedFiles, true);
  if (withMonitor) driver.monitorName = FirstField(LanguageMonitorLine(infPath, installSection));
  driver.defaultDataType = DataType(infPath, installSection);
  if (platform::spooler().AddPrinterDriver(3, driver)) return true;
  const uint32_t error = platform::GetLastError();
  if (IsAlreadyThere(error, platform::kErrorPrinterDriverAlreadyInstalled)) return true;
  ShowSystemError(owner, error);
  return false;
}

bool CreatePrinterQueue(intptr_t owner, const std::string& infPath, const std::string& model,
                        const std::string& installSection, const std::string&,
                        bool enableBidirectional) {
  platform::Spooler& spooler = platform::spooler();
  // QueueDescription builds the new queue's settings from the model and the data type, and the
  // environment argument is ignored here.
  platform::PrinterInfo2 info = QueueDescription(model, DataType(infPath, installSection));
  platform::PrinterHandle printer = spooler.AddPrinter(info);
  if (printer == 0) {
    const uint32_t error = platform::GetLastError();
    if (!IsAlreadyThere(error, platform::kErrorPrinterAlreadyExists)) {
      ShowSystemError(owner, error);
      return false;
    }
    // An existing queue with the same name is opened and rewritten instead of being treated as an
    // error.
    if (!ReadExistingQueue(owner, model, &printer, &info)) {
      // Here ReadExistingQueue has already shown the error, so only a failed GetPrinter is
      // reported below.
      if (printer == 0) return false;  // the open failed and has been reported
      ShowSystemError(owner, platform::GetLastError());
      spooler.ClosePrinter(printer);
      return false;
    }
  }
  if (!WriteQueue(printer, model, enableBidirectional, &info)) {
    ShowSystemError(owner, platform::GetLastError());
    spooler.ClosePrinter(printer);
    return false;
  }
  spooler.ClosePrinter(printer);
  MakeDefaultPrinter(model);
  return true;
}

// The export itself (C linkage: the same function as the one Exports.h declares).
extern "C" int32_t Make32PrinterUI(intptr_t ownerWindow, const char* infPathText,
                                   int32_t withMonitor) {
  const std::string infPath = infPathText != nullptr ? infPathText : "";
  std::string signature;
  InfReadLine("Version", std::string("Signature"), &signature, kPathSize, infPath);
  const uint32_t osCode = ClassifyOs();
  // -2 means the INF does not suit this system or lacks the sections needed, and nothing has been
  // changed yet.
  if (!SignatureSuits(osCode, signature)) return -2;

  std::string manufacturers;
  // Without a key this reads the Manufacturer section's keys; the first key then gives the line
  // that names the models section.
  if (InfReadLine("Manufacturer", std::nullopt, &manufacturers, kPathSize, infPath) == 0 ||
      manufacturers.empty()) {
    return -2;
  }
  std::string modelsSection;
  InfReadLine("Manufacturer", FirstField(manufacturers), &modelsSection, kPathSize, infPath);
  if (modelsSection.empty()) return -2;

  ModelList.clear();
  // The keys of the models section, up to 4159 characters, become the dialog's list.
  InfReadLine(modelsSection, std::nullopt, &ModelList, kModelListSize, infPath);
  // -1 means the dialog was cancelled or no host could show it, and the result 0 is returned
  // before any file is copied.
  if (ModelDialogs().ShowModelDialog(ownerWindow, ModuleInstance) == -1) return 0;

  std::string installLine;
  // The chosen model's line; its first field names the install section.
  InfReadLine(modelsSection, SelectedModel, &installLine, kPathSize, infPath);
  const std::string installSection = FirstField(installLine);
  const std::string environment = EnvironmentFor(osCode);
  const std::string installedInf = InstallInfFile(infPath, environment);

  // The files are taken from the original INF's folder, while later reads use the copy in the INF
  // folder.
  if (!InstallDriverFiles(ownerWindow, infPath, installSection, environment)) return -1;
  const bool monitorAdded =
      InstallLanguageMonitor(ownerWindow, installedInf, installSection, environment);
  // The monitor is given to the driver only when it was added and the caller asked for it, and the
  // same flag sets the queue's bidirectional bit.
  const bool monitor = monitorAdded && withMonitor != 0;
  if (InstallPrinterDriver(ownerWindow, installedInf, SelectedModel, installSection, environment,
                           monitor) &&
      CreatePrinterQueue(ownerWindow, installedInf, SelectedModel, installSection, environment,
                         monitor)) {
    // 1 is full success, and 2 is success after a spooler stop or start reported an error.
    return SpoolerRestartFailed ? 2 : 1;
  }
  return -1;
}

}  // namespace setuplib
