// Installation calls of the embedded spooler: printers, drivers, monitors, the printer-driver
// folder and device modes.
#include "platform/CodePage.h"
#include "platform/ErrorCodes.h"
#include "platform/LastError.h"
#include "platform/System.h"
#include "platform/services/SpoolerServiceState.h"
#include "platform/spooler/DevMode.h"
#include "platform/spooler/EmbeddedSpooler.h"
#include "platform/spooler/SettingsChange.h"
#include "platform/spooler/SpoolRecords.h"
#include "platform/spooler/SpoolerChecks.h"

namespace platform {

namespace {

// While the "Spooler" service is stopped every installation call fails with 1722.
bool Running() { return SpoolerServiceRunning() || Fail(kRpcServerUnavailable); }

// The hostPath filled in by each lookup is discarded; only whether each file resolves matters.
bool CheckDriverFiles(uint32_t level, const DriverInfo3& info, const std::string& folder) {
  std::string hostPath;
  for (const std::string* name : {&info.driverPath, &info.dataFile, &info.configFile}) {
    if (!ResolveInFolder(folder, *name, &hostPath)) return false;
  }
  // Level 2 stops after the driver, data and configuration files, matching the fields AtLevel
  // keeps.
  if (level == 2) return true;
  if (!info.helpFile.empty() && !ResolveInFolder(folder, info.helpFile, &hostPath)) return false;
  // A dependent file may also be a shared file of the system directory, such as the language
  // monitor library that a driver's files are copied with.
  for (const std::string& name : info.dependentFiles) {
    // When both lookups fail, the last error is the one from the system-directory lookup.
    if (!ResolveInFolder(folder, name, &hostPath) &&
        !ResolveInFolder(system().GetSystemDirectory(), name, &hostPath)) {
      return false;
    }
  }
  return true;
}

bool MonitorInstalled(const std::string& name, const std::string& environment) {
  return FindForEnvironment(ReadStore(kMonitorsFile), name, environment) != nullptr;
}

// Level 2 keeps only the fields up to the configuration file.
DriverInfo3 AtLevel(uint32_t level, DriverInfo3 info) {
  if (level == 2) {
    info.helpFile.clear();
    info.dependentFiles.clear();
    info.monitorName.clear();
    info.defaultDataType.clear();
  }
  return info;
}

}  // namespace

// The name and existence checks come first so the common errors are reported without taking the
// store's lock.
PrinterHandle EmbeddedSpooler::AddPrinter(const PrinterInfo2& info) {
  if (!Running() || !CheckPrinterName(info.printerName)) return 0;
  if (FindNamed(ReadStore(kPrintersFile), info.printerName) != nullptr) {
    return Fail(kErrorPrinterAlreadyExists), 0;
  }
  if (!CheckPrinterFacts(info)) return 0;
  PrinterInfo2 stored = info;
  // A printer stored without a data type gets "RAW".
  if (stored.dataType.empty()) stored.dataType = kDataTypeRaw;
  const bool added = EditStore(kPrintersFile, [&](StoreRecords& records) {
    // Checked again under the lock: another process may have added it meanwhile.
    if (FindNamed(records, stored.printerName) != nullptr) {
      return Fail(kErrorPrinterAlreadyExists);
    }
    records.push_back(PrinterToRecord(stored, NewSectionName(records, kPrinterSection)));
    return true;
  });
  if (!added) return 0;
  // Broadcast only after the record is written, so listeners that reread the store see the new
  // printer.
  BroadcastSettingChange();
  auto opened = std::make_shared<Handle>();
  opened->printerName = stored.printerName;
  opened->access = kPrinterAllAccess;
  // The new handle is registered like an opened one, with all access, so the caller can use or
  // delete the printer at once.
  return Register(std::move(opened));
}

bool EmbeddedSpooler::AddPrinterDriver(uint32_t level, const DriverInfo3& info) {
  if (!Running()) return false;
  if (level != 2 && level != 3) return Fail(kErrorInvalidLevel);
  // Fields beyond level 2 are dropped before storing; the environment is then overwritten with its
  // canonical spelling.
  DriverInfo3 stored = AtLevel(level, info);
  if (!CanonicalEnvironment(info.environment, &stored.environment)) return false;
  if (info.name.empty()) return Fail(kErrorInvalidParameter);
  const std::string folder = DriverFolder(stored.environment);
  // The folder is made before the file checks, so an empty environment folder yields 2 for a
  // missing file rather than a path error.
  MakeFolder(folder);
  if (!CheckDriverFiles(level, info, folder)) return false;
  // The monitor must be installed under the same canonical environment as the driver, else 3000.
  if (!stored.monitorName.empty() && !MonitorInstalled(stored.monitorName, stored.environment)) {
    return Fail(kErrorUnknownPrintMonitor);
  }
  return EditStore(kDriversFile, [&](StoreRecords& records) {
    // A driver name may be installed once per environment; the same name under the other
    // environment is a separate record.
    if (FindForEnvironment(records, stored.name, stored.environment) != nullptr) {
      return Fail(kErrorPrinterDriverAlreadyInstalled);
    }
    records.push_back(DriverToRecord(stored, NewSectionName(records, kDriverSection)));
    return true;
  });
}

bool EmbeddedSpooler::AddMonitor(const MonitorInfo2& info) {
  if (!Running()) return false;
  MonitorInfo2 stored = info;
  if (!CanonicalEnvironment(info.environment, &stored.environment)) return false;
  if (info.name.empty()) return Fail(kErrorInvalidParameter);
  std::string library;
  // The library only has to exist in the system directory; the record keeps dllName as given.
  if (!ResolveInFolder(system().GetSystemDirectory(), info.dllName, &library)) return false;
  return EditStore(kMonitorsFile, [&](StoreRecords& records) {
    if (FindForEnvironment(records, stored.name, stored.environment) != nullptr) {
      return Fail(kErrorPrintMonitorAlreadyInstalled);
    }
    records.push_back(MonitorToRecord(stored, NewSectionName(records, kMonitorSection)));
    return true;
  });
}

bool EmbeddedSpooler::GetPrinterDriverDirectory(const std::string& environment, uint32_t bufferSize,
                                                uint32_t* needed, std::string* directory) {
  *needed = 0;
  std::string canonical;
  if (!Running() || !CanonicalEnvironment(environment, &canonical)) return false;
  const std::string folder = DriverFolder(canonical);
  MakeFolder(folder);
  *needed = static_cast<uint32_t>(folder.size() + 1);
  if (*needed > bufferSize) return Fail(kErrorInsufficientBuffer);
  *directory = folder;
  return true;
}

int32_t EmbeddedSpooler::DocumentProperties(PrinterHandle handle, const std::string& deviceName,
                                            std::vector<uint8_t>* out,
                                            const std::vector<uint8_t>* in, uint32_t mode) {
  (void)deviceName;  // the handle names the printer
  const auto opened = Find(handle);
  PrinterInfo2 printer;
  if (!opened || !Running() || !ReadPrinter(*opened, &printer)) return -1;
  // A stored device mode that fails IsValidDevMode is replaced by a default one built from the
  // printer's name.
  const std::vector<uint8_t> own =
      IsValidDevMode(printer.devMode) ? printer.devMode : DefaultDevMode(printer.printerName);
  if (mode == 0) return static_cast<int32_t>(own.size());
  if ((mode & kDmOutBuffer) == 0) return kIdOk;  // nothing asked but a prompt, which has no form
  if (out == nullptr) return Fail(kErrorInvalidParameter), -1;
  // A caller's device mode is taken only when kDmInBuffer is given and it is valid; otherwise the
  // printer's own one is returned.
  const bool takeIn = (mode & kDmInBuffer) != 0 && in != nullptr && IsValidDevMode(*in);
  *out = takeIn ? *in : own;
  return kIdOk;
}

}  // namespace platform
