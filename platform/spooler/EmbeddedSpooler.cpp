// Printers, handles and the default printer of the embedded spooler.
#include "platform/spooler/EmbeddedSpooler.h"

#include "platform/CodePage.h"
#include "platform/ErrorCodes.h"
#include "platform/LastError.h"
#include "platform/Profile.h"
#include "platform/System.h"
#include "platform/services/SpoolerServiceState.h"
#include "platform/spooler/SettingsChange.h"
#include "platform/spooler/SpoolRecords.h"
#include "platform/spooler/SpoolerChecks.h"

namespace platform {

namespace {

// The most bytes read of the default-printer entry, which SetDefaultPrinter writes as "name,print
// processor,port".
constexpr uint32_t kDeviceEntrySize = 1024;

// True while the service runs; otherwise Fail sets kRpcServerUnavailable as the last error and its
// result is returned.
bool Running() { return SpoolerServiceRunning() || Fail(kRpcServerUnavailable); }

// Takes the text before the first comma of the entry: "Office,<processor>,LPT1:" gives "Office".
// An entry without a comma is returned whole, and a missing entry gives "".
std::string DefaultPrinterName() {
  const std::string entry =
      profile().GetString("windows", "device", "", kDeviceEntrySize, kSystemProfile);
  return entry.substr(0, entry.find(','));
}

// Sets the default bit on the stored record when its name equals the default name, ignoring case.
// An empty default name marks no printer.
PrinterInfo2 PrinterAsRead(const StoreRecord& record, const std::string& defaultName) {
  PrinterInfo2 info = PrinterFromRecord(record);
  if (!defaultName.empty() && EqualsNoCase(info.printerName, defaultName)) {
    info.attributes |= kPrinterAttributeDefault;
  }
  return info;
}

// Level 5 keeps only the name, the port and the attributes; the job count is not carried over.
PrinterInfo5 Level5(const PrinterInfo2& info) {
  PrinterInfo5 level5;
  level5.printerName = info.printerName;
  level5.portName = info.portName;
  level5.attributes = info.attributes;
  return level5;
}

// The printers an enumeration with these flags lists, in the order they were added.
std::vector<PrinterInfo2> ListPrinters(uint32_t flags) {
  const std::string defaultName = DefaultPrinterName();
  std::vector<PrinterInfo2> printers;
  for (const StoreRecord& record : ReadStore(kPrintersFile)) {
    PrinterInfo2 info = PrinterAsRead(record, defaultName);
    const bool isDefault = (info.attributes & kPrinterAttributeDefault) != 0;
    // A local or connections flag lists every printer. The default flag alone lists only the one
    // marked default, so with no default entry it lists nothing.
    const bool listed = (flags & (kPrinterEnumLocal | kPrinterEnumConnections)) != 0 ||
                        ((flags & kPrinterEnumDefault) != 0 && isDefault);
    // Records without a name are never listed.
    if (listed && !info.printerName.empty()) printers.push_back(std::move(info));
  }
  return printers;
}

// Hands records to a caller's buffer of `bufferSize` bytes as the original does.
std::string FirstPort(const std::string& ports) { return ports.substr(0, ports.find(',')); }

}  // namespace

std::string CurrentEnvironment() {
  // Windows-platform hosts report the Windows 4 environment; any other platform id gives the NT
  // x86 one.
  return system().GetVersionEx().platformId == kPlatformWindows ? kEnvironmentWindows4
                                                                : kEnvironmentNtX86;
}

std::shared_ptr<EmbeddedSpooler::Handle> EmbeddedSpooler::Find(PrinterHandle handle) {
  std::shared_ptr<Handle> opened = handles_.Find(handle);
  // On an unknown handle this sets kErrorInvalidHandle and still returns null, so every caller
  // checks the pointer.
  if (!opened) Fail(kErrorInvalidHandle);
  return opened;
}

PrinterHandle EmbeddedSpooler::Register(std::shared_ptr<Handle> handle) {
  const std::optional<PrinterHandle> id = handles_.Add(std::move(handle));
  // Add yields nothing when the table's numbers are used up; the handle is then 0.
  return id ? *id : (Fail(kErrorNotEnoughMemory), 0);
}

uint32_t EmbeddedSpooler::JobsOf(const std::string& printerName) {
  // jobs_ is shared with the job calls, so it is read under mutex_.
  std::lock_guard<std::mutex> lock(mutex_);
  uint32_t count = 0;
  // Each matching job adds 1, since the comparison's bool converts to 0 or 1.
  for (const auto& [id, job] : jobs_) count += EqualsNoCase(job->PrinterName(), printerName);
  return count;
}

bool EmbeddedSpooler::ReadPrinter(const Handle& handle, PrinterInfo2* info) {
  // The store is read again on each call, so a printer deleted through another handle gives
  // kErrorInvalidPrinterName here.
  const StoreRecords records = ReadStore(kPrintersFile);
  const StoreRecord* record = FindNamed(records, handle.printerName);
  if (record == nullptr) return Fail(kErrorInvalidPrinterName);
  *info = PrinterAsRead(*record, DefaultPrinterName());
  info->jobs = JobsOf(info->printerName);
  return true;
}

bool EmbeddedSpooler::EnumPrinters(uint32_t flags, uint32_t bufferSize, uint32_t* needed,
                                   std::vector<PrinterInfo5>* printers) {
  *needed = 0;
  if (!Running()) return false;
  std::vector<PrinterInfo5> records;
  for (const PrinterInfo2& info : ListPrinters(flags)) records.push_back(Level5(info));
  return FitRecords(std::move(records), bufferSize, needed, printers);
}

bool EmbeddedSpooler::EnumPrinters(uint32_t flags, uint32_t bufferSize, uint32_t* needed,
                                   std::vector<PrinterInfo2>* printers) {
  *needed = 0;
  if (!Running()) return false;
  std::vector<PrinterInfo2> records = ListPrinters(flags);
  // Only level 2 records carry job counts; each count takes mutex_ once.
  for (PrinterInfo2& info : records) info.jobs = JobsOf(info.printerName);
  return FitRecords(std::move(records), bufferSize, needed, printers);
}

bool EmbeddedSpooler::OpenPrinter(const std::string& name, PrinterHandle* handle,
                                  const PrinterDefaults* defaults) {
  *handle = 0;
  if (!Running()) return false;
  const StoreRecords records = ReadStore(kPrintersFile);
  // An empty name fails without a search.
  const StoreRecord* record = name.empty() ? nullptr : FindNamed(records, name);
  if (record == nullptr) return Fail(kErrorInvalidPrinterName);
  auto opened = std::make_shared<Handle>();
  // The handle keeps the name as stored, not as the caller spelled it, so later lookups match the
  // record.
  opened->printerName = record->Get("Name");
  // Use access unless the defaults ask for a non-zero access.
  opened->access = kPrinterAccessUse;
  if (defaults != nullptr) {
    // A non-raw data type is refused before any handle is made.
    if (defaults->dataType && !IsRawDataType(*defaults->dataType)) {
      return Fail(kErrorInvalidDatatype);
    }
    if (defaults->dataType) opened->dataType = *defaults->dataType;
    if (defaults->desiredAccess != 0) opened->access = defaults->desiredAccess;
  }
  *handle = Register(std::move(opened));
  // Register returns 0 only when it has failed.
  return *handle != 0;
}

bool EmbeddedSpooler::ClosePrinter(PrinterHandle handle) {
  if (!Find(handle)) return false;
  // The job is ended while the handle can still be found, because CancelJob looks the handle up.
  CancelJob(handle);
  handles_.Remove(handle);
  // The handle is gone even when the service has stopped; the call then reports
  // kRpcServerUnavailable.
  return SpoolerServiceRunning() || Fail(kRpcServerUnavailable);
}

bool EmbeddedSpooler::GetPrinter(PrinterHandle handle, uint32_t bufferSize, uint32_t* needed,
                                 PrinterInfo2* info) {
  *needed = 0;
  const auto opened = Find(handle);
  PrinterInfo2 read;
  // Find comes first, so an unknown handle reports kErrorInvalidHandle rather than the service's
  // state.
  if (!opened || !Running() || !ReadPrinter(*opened, &read)) return false;
  return FitRecord(std::move(read), bufferSize, needed, info);
}

bool EmbeddedSpooler::GetPrinter(PrinterHandle handle, uint32_t bufferSize, uint32_t* needed,
                                 PrinterInfo5* info) {
  *needed = 0;
  const auto opened = Find(handle);
  PrinterInfo2 read;
  if (!opened || !Running() || !ReadPrinter(*opened, &read)) return false;
  return FitRecord(Level5(read), bufferSize, needed, info);
}

bool EmbeddedSpooler::SetPrinter(PrinterHandle handle, const PrinterInfo2& info, uint32_t command) {
  const auto opened = Find(handle);
  if (!opened || !Running()) return false;
  // Only command 0 is accepted.
  if (command != 0) return Fail(kErrorInvalidParameter);
  if ((opened->access & kPrinterAccessAdminister) == 0) return Fail(kErrorAccessDenied);
  if (!CheckPrinterFacts(info)) return false;
  const bool written = EditStore(kPrintersFile, [&](StoreRecords& records) {
    StoreRecord* record = FindNamed(records, opened->printerName);
    if (record == nullptr) return Fail(kErrorInvalidPrinterName);
    PrinterInfo2 changed = info;
    // The stored name replaces the given one, so SetPrinter never renames a printer.
    changed.printerName = record->Get("Name");
    *record = PrinterToRecord(changed, record->section);
    return true;
  });
  // A change is broadcast only after the store was written.
  return written && BroadcastSettingChange();
}

bool EmbeddedSpooler::DeletePrinter(PrinterHandle handle) {
  const auto opened = Find(handle);
  if (!opened || !Running()) return false;
  if ((opened->access & kPrinterAccessDelete) == 0) return Fail(kErrorAccessDenied);
  const bool removed = EditStore(kPrintersFile, [&](StoreRecords& records) {
    const StoreRecord* record = FindNamed(records, opened->printerName);
    if (record == nullptr) return Fail(kErrorInvalidPrinterName);
    // The pointer's distance from data() is the record's index.
    records.erase(records.begin() + (record - records.data()));
    return true;
  });
  if (!removed) return false;
  // A default entry naming a printer that is gone would name nothing.
  if (EqualsNoCase(DefaultPrinterName(), opened->printerName)) {
    // Writes no value for the default entry.
    profile().WriteString("windows", "device", std::nullopt, kSystemProfile);
  }
  return BroadcastSettingChange();
}

bool EmbeddedSpooler::GetDefaultPrinter(std::string* name) {
  if (!Running()) return false;
  *name = DefaultPrinterName();
  // No default printer gives kErrorFileNotFound.
  return !name->empty() || Fail(kErrorFileNotFound);
}

bool EmbeddedSpooler::SetDefaultPrinter(const std::string& name) {
  if (!Running()) return false;
  const StoreRecords records = ReadStore(kPrintersFile);
  const StoreRecord* record = name.empty() ? nullptr : FindNamed(records, name);
  if (record == nullptr) return Fail(kErrorInvalidPrinterName);
  const std::string entry =
      record->Get("Name") + "," + kPrintProcessorWinPrint + "," + FirstPort(record->Get("Port"));
  // The broadcast happens only when the entry was written.
  return profile().WriteString("windows", "device", entry, kSystemProfile) &&
         BroadcastSettingChange();
}

}  // namespace platform
