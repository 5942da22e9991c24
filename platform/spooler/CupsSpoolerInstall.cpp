// Installation calls of the CUPS spooler: raw queues made, changed and removed at the scheduler;
// drivers, monitors and the printer-driver folder in the embedded store.
#include "platform/CodePage.h"
#include "platform/ErrorCodes.h"
#include "platform/LastError.h"
#include "platform/Profile.h"
#include "platform/services/SpoolerServiceState.h"
#include "platform/spooler/CupsLibrary.h"
#include "platform/spooler/CupsSpooler.h"
#include "platform/spooler/DevMode.h"
#include "platform/spooler/Ports.h"
#include "platform/spooler/SettingsChange.h"
#include "platform/spooler/SpoolerChecks.h"

namespace platform {

namespace {

// Holds while the Spooler service runs; otherwise the RPC-unavailable error is set through Fail
// and its result is returned, so each public call stops before it reaches the scheduler.
bool Running() { return SpoolerServiceRunning() || Fail(kRpcServerUnavailable); }

// The text before the first comma, or all of it when there is none: "LPT1:,COM1:" gives "LPT1:",
// and an empty list gives an empty port.
std::string FirstPort(const std::string& ports) { return ports.substr(0, ports.find(',')); }

// The facts a queue is checked for as the embedded spooler checks a printer's, except that a
// port may also be a device URI.
bool CheckQueueFacts(const PrinterInfo2& info) {
  PrinterInfo2 probe = info;
  // Only the first listed port is tested; when it is a URI, the probe carries the first known port
  // instead, and with no known ports the URI is left for the check to judge.
  if (IsDeviceUri(FirstPort(info.portName))) {
    const std::vector<std::string> known = KnownPorts();
    if (!known.empty()) probe.portName = known.front();
  }
  return CheckPrinterFacts(probe);
}

// Texts arrive in code page 932 and are added to the printer group as UTF-8.
void AddText(ipp_t* request, const char* name, const std::string& cp932) {
  cups::ippAddString(request, IPP_TAG_PRINTER, IPP_TAG_TEXT, name, nullptr,
                     Cp932ToUtf8(cp932).c_str());
}

std::string DefaultPrinterName() {
  // Reads at most 1024 characters of the windows/device entry of the system profile; the name is
  // what precedes the first comma, and a missing entry gives an empty name.
  const std::string entry = profile().GetString("windows", "device", "", 1024, kSystemProfile);
  return entry.substr(0, entry.find(','));
}

}  // namespace

// A new queue always needs a device URI from its first port. A changed queue reads fresh facts and
// sends device-uri only when the port differs, case aside, from the recorded one, so an unchanged
// port leaves the scheduler's device alone. When the facts cannot be read, the port is converted
// as for a new queue.
bool CupsSpooler::WriteQueue(const std::string& queue, const PrinterInfo2& info, bool newQueue) {
  std::string deviceUri;
  const FactsPtr facts = newQueue ? nullptr : Queues(true);
  const CupsQueue* current = facts ? facts->FindQueue(queue) : nullptr;
  const bool samePort = current != nullptr && EqualsNoCase(current->info.portName, info.portName);
  if (!samePort && !DeviceUriForPort(FirstPort(info.portName), &deviceUri)) return false;

  ipp_t* request = NewRequest(IPP_OP_CUPS_ADD_MODIFY_PRINTER, queue);
  if (!deviceUri.empty()) {
    cups::ippAddString(request, IPP_TAG_PRINTER, IPP_TAG_URI, "device-uri", nullptr,
                       deviceUri.c_str());
  }
  AddText(request, "printer-info", info.comment);
  AddText(request, "printer-location", info.location);
  // What the queue is for the programs, kept by the scheduler with the queue.
  if (!info.printerName.empty()) {
    cups::ippAddString(request, IPP_TAG_PRINTER, IPP_TAG_NAME, kCupsNameAttribute, nullptr,
                 Cp932ToHost(info.printerName).c_str());
  }
  if (!info.driverName.empty()) {
    cups::ippAddString(request, IPP_TAG_PRINTER, IPP_TAG_NAME, kCupsDriverAttribute, nullptr,
                 Cp932ToUtf8(info.driverName).c_str());
  }
  // Only a new queue is set accepting and idle; a change leaves the scheduler's state as it is.
  if (newQueue) {
    cups::ippAddBoolean(request, IPP_TAG_PRINTER, "printer-is-accepting-jobs", 1);
    cups::ippAddInteger(request, IPP_TAG_PRINTER, IPP_TAG_ENUM, "printer-state", IPP_PSTATE_IDLE);
  }
  CupsConnection connection;
  IppMessage response = connection.Do(request, "/admin/");
  // The cache is dropped before the answer is looked at, so the next read asks the scheduler again
  // after a failed change too.
  ForgetFacts();
  if (response != nullptr) return true;
  // The scheduler refuses a device it has no backend for, or that it does not allow.
  if (GetLastError() == kErrorInvalidParameter) Fail(kErrorUnknownPort);
  return false;
}

PrinterHandle CupsSpooler::AddPrinter(const PrinterInfo2& info) {
  if (!Running() || !CheckPrinterName(info.printerName)) return 0;
  // Read fresh rather than from the cache, so a queue added within kFactsLifetime is still seen as
  // taken.
  const FactsPtr facts = Queues(true);
  if (!facts) return 0;
  const std::string queue = CupsQueueName(info.printerName);
  // A name that does not stand for its CUPS name must not take another queue's either.
  if (facts->Find(info.printerName) != nullptr || facts->FindQueue(queue) != nullptr) {
    return Fail(kErrorPrinterAlreadyExists), 0;
  }
  if (!CheckQueueFacts(info)) return 0;
  if (!WriteQueue(queue, info, true)) return 0;
  PrinterInfo2 stored = info;
  // An empty data type is stored as raw, the only type StartDocPrinter accepts.
  if (stored.dataType.empty()) stored.dataType = kDataTypeRaw;
  RecordCupsQueue(queue, ReadQueueUuid(queue), &stored);
  // The default is set after the queue is recorded and its outcome is not checked, so AddPrinter
  // still returns a handle when it fails.
  if ((info.attributes & kPrinterAttributeDefault) != 0) MakeDefault(queue);
  ForgetFacts();
  BroadcastSettingChange();
  // The creator gets a handle with all access; when Register finds no free number it returns 0,
  // though the queue stays created.
  auto opened = std::make_shared<Handle>();
  opened->queue = queue;
  opened->access = kPrinterAllAccess;
  return Register(std::move(opened));
}

bool CupsSpooler::SetPrinter(PrinterHandle handle, const PrinterInfo2& info, uint32_t command) {
  const auto opened = Find(handle);
  CupsQueue queue;
  if (!opened || !Running()) return false;
  // Only command 0 is taken, and it needs administer access.
  if (command != 0) return Fail(kErrorInvalidParameter);
  if ((opened->access & kPrinterAccessAdminister) == 0) return Fail(kErrorAccessDenied);
  if (!CheckQueueFacts(info) || !ReadQueue(*opened, &queue)) return false;
  PrinterInfo2 stored = info;
  // The shown name stays the queue's own; a different name in info is not applied.
  stored.printerName = queue.info.printerName;
  if (stored.dataType.empty()) stored.dataType = kDataTypeRaw;
  if (!WriteQueue(queue.queue, stored, false)) return false;
  // The recorded UUID is reused and read from the scheduler only when none is recorded.
  RecordCupsQueue(queue.queue, queue.uuid.empty() ? ReadQueueUuid(queue.queue) : queue.uuid,
                  &stored);
  // The default is only ever set here: a cleared default flag leaves the scheduler's default as it
  // is.
  if ((info.attributes & kPrinterAttributeDefault) != 0 && !queue.isDefault) {
    MakeDefault(queue.queue);
  }
  ForgetFacts();
  return BroadcastSettingChange();
}

bool CupsSpooler::DeletePrinter(PrinterHandle handle) {
  const auto opened = Find(handle);
  CupsQueue queue;
  if (!opened || !Running()) return false;
  // Needs delete access; the queue is read first to learn its CUPS and shown names.
  if ((opened->access & kPrinterAccessDelete) == 0) return Fail(kErrorAccessDenied);
  if (!ReadQueue(*opened, &queue)) return false;
  CupsConnection connection;
  const bool deleted =
      connection.Do(NewRequest(IPP_OP_CUPS_DELETE_PRINTER, queue.queue), "/admin/") != nullptr;
  ForgetFacts();
  // A refused delete keeps the record and the default entry; the record is dropped only after the
  // scheduler has removed the queue.
  if (!deleted) return false;
  RecordCupsQueue(queue.queue, queue.uuid, nullptr);
  // A default entry naming a printer that is gone would name nothing.
  if (EqualsNoCase(DefaultPrinterName(), queue.info.printerName)) {
    profile().WriteString("windows", "device", std::nullopt, kSystemProfile);
  }
  return BroadcastSettingChange();
}

bool CupsSpooler::AddPrinterDriver(uint32_t level, const DriverInfo3& info) {
  return store_.AddPrinterDriver(level, info);
}

bool CupsSpooler::AddMonitor(const MonitorInfo2& info) { return store_.AddMonitor(info); }

bool CupsSpooler::GetPrinterDriverDirectory(const std::string& environment, uint32_t bufferSize,
                                            uint32_t* needed, std::string* directory) {
  return store_.GetPrinterDriverDirectory(environment, bufferSize, needed, directory);
}

int32_t CupsSpooler::DocumentProperties(PrinterHandle handle, const std::string& deviceName,
                                        std::vector<uint8_t>* out, const std::vector<uint8_t>* in,
                                        uint32_t mode) {
  (void)deviceName;  // the handle names the printer
  const auto opened = Find(handle);
  CupsQueue queue;
  if (!opened || !Running() || !ReadQueue(*opened, &queue)) return -1;
  // The queue's stored device mode is used when its sizes hold; otherwise a default one is built
  // from the shown name.
  const std::vector<uint8_t> own = IsValidDevMode(queue.info.devMode)
                                       ? queue.info.devMode
                                       : DefaultDevMode(queue.info.printerName);
  // Mode 0 asks only for the size in bytes; without the out-buffer flag nothing is written and
  // kIdOk is returned.
  if (mode == 0) return static_cast<int32_t>(own.size());
  if ((mode & kDmOutBuffer) == 0) return kIdOk;
  if (out == nullptr) return Fail(kErrorInvalidParameter), -1;
  // An input mode replaces the whole output only when the in-buffer flag is set and the input is
  // valid; an invalid one is passed over and the queue's own is returned. Nothing is stored back
  // to the queue.
  const bool takeIn = (mode & kDmInBuffer) != 0 && in != nullptr && IsValidDevMode(*in);
  *out = takeIn ? *in : own;
  return kIdOk;
}

}  // namespace platform
