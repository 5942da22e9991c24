/*
 * Wraps the setup library's installation call with checks before it and repairs after it, all
 * through the spooler the programs use. CheckQueuePlacement validates the typed values. Prepare
 * refuses a taken name and records the printers present, the default printer and the WIN.INI
 * device entry. Finish finds the library's queue from the rewritten entry. It either copies that
 * queue's facts to a new queue under the requested name or moves it to the device URI, then
 * settles the default. Failures after the call go through Undo.
 */
#include "cli/QueuePlacement.h"

#include "cli/ExitStatus.h"
#include "cli/TerminalText.h"
#include "platform/CodePage.h"
#include "platform/ErrorCodes.h"
#include "platform/LastError.h"
#include "platform/Profile.h"
#include "platform/spooler/CupsQueues.h"
#include "platform/spooler/PrinterEnumeration.h"
#include "platform/spooler/SpoolerSelection.h"

namespace cli {
namespace {

// Size passed to the profile read of the [windows] "device" entry.
constexpr uint32_t kDeviceEntrySize = 1024;

// Quoted takes code page 932 names, such as the library's queue; QuotedHost takes host bytes, such
// as --queue and --device-uri.
std::string Quoted(const std::string& cp932) { return "'" + TerminalText(cp932, kOneLine) + "'"; }
std::string QuotedHost(const std::string& host) { return "'" + TerminalHostText(host) + "'"; }
std::string ErrorNumber(uint32_t error) { return "error " + std::to_string(error); }

std::string DeviceEntry() {
  return platform::profile().GetString("windows", "device", "", kDeviceEntrySize,
                                       platform::kSystemProfile);
}

bool HasControlOrBlank(const std::string& text) {
  // Bytes up to and including space count, and so does DEL; bytes from 0x80 up pass, so UTF-8 text
  // is not refused here.
  for (const char c : text) {
    if (static_cast<unsigned char>(c) <= ' ' || c == 0x7F) return true;
  }
  return false;
}

// What the spooler's refusal to add or change the queue means, as the user reads it.
std::string Refusal(uint32_t error, const std::string& deviceUri) {
  switch (error) {
    // The unknown-port refusal names the device URI when one was given, since the URI stands in
    // for the port.
    case platform::kErrorUnknownPort:
      return deviceUri.empty() ? "the spooler refused the port"
                               : "the spooler refused the device URI " + QuotedHost(deviceUri) +
                                     " (no backend for its scheme, or a device it does not allow)";
    case platform::kErrorAccessDenied:
      return "the spooler refused it: access denied (adding a queue needs the scheduler's "
             "administration rights)";
    case platform::kErrorPrinterAlreadyExists:
      return "a queue with that name was added in the meantime";
    default:
      return "the spooler refused it (" + ErrorNumber(error) + ")";
  }
}

// Access denied and every other unlisted error map to kExitInstallFailed.
int RefusalStatus(uint32_t error) {
  switch (error) {
    case platform::kErrorUnknownPort:
      return kExitDeviceRefused;
    case platform::kErrorPrinterAlreadyExists:
      return kExitQueueNameTaken;
    default:
      return kExitInstallFailed;
  }
}

}  // namespace

std::optional<platform::PrinterInfo2> ReadPrinterFacts(const std::string& printerName) {
  platform::Spooler& spooler = platform::spooler();
  platform::PrinterHandle handle = 0;
  if (!spooler.OpenPrinter(printerName, &handle)) return std::nullopt;
  platform::PrinterInfo2 info;
  uint32_t needed = 0;
  // The call with size 0 may already succeed; otherwise `needed` holds the size for the second
  // call.
  bool read = spooler.GetPrinter(handle, 0, &needed, &info);
  if (!read) read = spooler.GetPrinter(handle, needed, &needed, &info);
  // The error is taken before ClosePrinter so that closing cannot replace it; Fail sets it again
  // for the caller.
  const uint32_t error = platform::GetLastError();
  spooler.ClosePrinter(handle);
  if (!read) return platform::Fail(error), std::nullopt;
  return info;
}

std::string CheckQueuePlacement(const QueuePlacementRequest& request) {
  if (!request.queue.empty()) {
    // The CUPS name rule is checked first, so a name that breaks it is never reported for its '@'.
    if (!platform::IsCupsQueueName(request.queue)) {
      return "the queue name " + QuotedHost(request.queue) +
             " is not valid: 1 to 127 bytes, without blanks, control characters or / \\ ? ' \" #";
    }
    if (request.queue.find('@') != std::string::npos) {
      return "the queue name " + QuotedHost(request.queue) +
             " has an '@', which names a queue on another server";
    }
  }
  if (!request.deviceUri.empty() &&
      (!platform::IsDeviceUri(request.deviceUri) || HasControlOrBlank(request.deviceUri))) {
    return "the device URI " + QuotedHost(request.deviceUri) +
           " is not valid: SCHEME:ADDRESS without blanks, as lpinfo -v shows them "
           "(socket://192.0.2.10:9100)";
  }
  // An empty string means every given value can be used.
  return "";
}

QueuePlacement::QueuePlacement(QueuePlacementRequest request)
    : request_(std::move(request)), printerName_(platform::HostToCp932(request_.queue)) {}

int QueuePlacement::Prepare(const Output& out) {
  // Refused before anything is installed, because only the CUPS spooler takes a device URI as the
  // port.
  if (!request_.deviceUri.empty() &&
      platform::ActiveSpoolerBackend() == platform::SpoolerBackend::kEmbedded) {
    out.Error(
        "the embedded spooler prints to ports, not to device URIs: map LPT1: in system.ini "
        "[Ports], or use the CUPS spooler; nothing was installed");
    return kExitDeviceRefused;
  }
  if (!request_.queue.empty()) {
    platform::PrinterHandle handle = 0;
    // Opening by name succeeds only when a queue already answers to it.
    if (platform::spooler().OpenPrinter(printerName_, &handle)) {
      platform::spooler().ClosePrinter(handle);
      out.Error("a queue named " + QuotedHost(request_.queue) +
                " already exists; nothing was installed");
      return kExitQueueNameTaken;
    }
    // Only kErrorInvalidPrinterName shows that the name is free; any other error leaves the
    // question open, so the installation stops.
    if (const uint32_t error = platform::GetLastError();
        error != platform::kErrorInvalidPrinterName) {
      out.Error("could not query the spooler for the queue " + QuotedHost(request_.queue) + " (" +
                ErrorNumber(error) + "); nothing was installed");
      return kExitInstallFailed;
    }
  }
  for (const auto& printer : platform::EnumerateAllPrinters<platform::PrinterInfo5>()) {
    // Names are case-folded so that Finish can tell a queue that existed before from a new one,
    // whatever the case.
    before_.insert(platform::FoldCase(printer.printerName));
  }
  // previousDefault_ stays empty when the spooler reports no default, which RestoreDefault cannot
  // undo later.
  if (std::string name; platform::spooler().GetDefaultPrinter(&name)) previousDefault_ = name;
  previousEntry_ = DeviceEntry();
  return kExitSuccess;
}

int QueuePlacement::Finish(const Output& out, std::optional<platform::PrinterInfo2>* placed) {
  // The library names the queue it made in the default-printer entry it writes.
  const std::string entry = DeviceEntry();
  // The name is the entry up to its first comma: "Q,rest" gives "Q", an entry without a comma is
  // taken whole, and an empty entry gives "".
  const std::string libraryQueue = entry.substr(0, entry.find(','));
  // A queue missing from before_ was made by this call; one that existed before is never removed.
  const bool madeByCall = before_.count(platform::FoldCase(libraryQueue)) == 0;
  std::optional<platform::PrinterInfo2> facts;
  // An empty name is not read, so it goes straight to the error below; Undo is then told not to
  // remove anything.
  if (!libraryQueue.empty()) facts = ReadPrinterFacts(libraryQueue);
  if (!facts) {
    out.Error("the queue the setup library made, " + Quoted(libraryQueue) + ", cannot be read (" +
              ErrorNumber(platform::GetLastError()) + ")");
    Undo(out, libraryQueue, madeByCall && !libraryQueue.empty());
    return kExitInstallFailed;
  }
  platform::PrinterInfo2& info = *facts;

  int status = kExitSuccess;
  std::string target = libraryQueue;
  // A new queue is added only when --queue names something other than the library's own queue;
  // otherwise the library's queue stays and is at most moved to the URI.
  if (!request_.queue.empty() && !IsLibraryQueue(libraryQueue)) {
    // Driver, device mode and data type come from the library's queue; only the name, the port and
    // the default flag differ.
    platform::PrinterInfo2 named = info;
    named.printerName = printerName_;
    if (!request_.deviceUri.empty()) named.portName = request_.deviceUri;
    // The default flag is cleared so adding the queue does not change the default; that is settled
    // below.
    named.attributes &= ~platform::kPrinterAttributeDefault;
    const platform::PrinterHandle handle = platform::spooler().AddPrinter(named);
    if (handle == 0) {
      const uint32_t error = platform::GetLastError();
      out.Error("the queue " + QuotedHost(request_.queue) +
                " could not be added: " + Refusal(error, request_.deviceUri));
      Undo(out, libraryQueue, madeByCall);
      return RefusalStatus(error);
    }
    platform::spooler().ClosePrinter(handle);
    // The new queue stays even when the library's queue cannot be removed; only the status records
    // the failure.
    if (madeByCall && !RemoveLibraryQueue(out, libraryQueue)) status = kExitInstallFailed;
    target = printerName_;
  } else if (!request_.deviceUri.empty()) {
    info.portName = request_.deviceUri;
    if (!ChangeQueue(libraryQueue, &info)) {
      const uint32_t error = platform::GetLastError();
      out.Error("the queue " + Quoted(libraryQueue) +
                " could not be moved to its device: " + Refusal(error, request_.deviceUri));
      Undo(out, libraryQueue, madeByCall);
      return RefusalStatus(error);
    }
  }

  // With --no-default the earlier default is restored; with --queue the new target becomes the
  // default; with neither, the library's choice of default stands.
  if (request_.keepDefault) {
    RestoreDefault(out);
  } else if (!request_.queue.empty() && !platform::spooler().SetDefaultPrinter(target)) {
    out.Error("the queue " + QuotedHost(request_.queue) +
              " could not be made the default printer (" + ErrorNumber(platform::GetLastError()) +
              ")");
    status = kExitInstallFailed;
  }
  *placed = ReadPrinterFacts(target);
  return status;
}

bool QueuePlacement::IsLibraryQueue(const std::string& libraryQueue) const {
  // A CUPS queue is named by its CUPS name as well as by the name the programs show.
  if (platform::ActiveSpoolerBackend() == platform::SpoolerBackend::kCups) {
    // Under CUPS, the library's queue is compared by its CUPS name against the host-byte --queue
    // value; otherwise the code page 932 names are compared.
    return platform::EqualsNoCase(platform::CupsQueueName(libraryQueue), request_.queue);
  }
  return platform::EqualsNoCase(libraryQueue, printerName_);
}

bool QueuePlacement::ChangeQueue(const std::string& name, const platform::PrinterInfo2* info) {
  platform::Spooler& spooler = platform::spooler();
  platform::PrinterDefaults admin;
  // Full access is needed both to change a queue and to delete it.
  admin.desiredAccess = platform::kPrinterAllAccess;
  platform::PrinterHandle handle = 0;
  if (!spooler.OpenPrinter(name, &handle, &admin)) return false;
  const bool changed =
      info != nullptr ? spooler.SetPrinter(handle, *info) : spooler.DeletePrinter(handle);
  const uint32_t error = platform::GetLastError();
  spooler.ClosePrinter(handle);
  // On failure, the error taken before ClosePrinter is set again through Fail.
  return changed || platform::Fail(error);
}

void QueuePlacement::Undo(const Output& out, const std::string& libraryQueue, bool madeByCall) {
  // The removal is announced only when it worked; RemoveLibraryQueue reports a failed one itself.
  if (madeByCall && RemoveLibraryQueue(out, libraryQueue)) {
    out.Error("the queue " + Quoted(libraryQueue) +
              " that the setup library made was removed again");
  }
  // The default is restored on every undo, even when the library's queue was not made by this
  // call.
  RestoreDefault(out);
}

bool QueuePlacement::RemoveLibraryQueue(const Output& out, const std::string& libraryQueue) {
  if (ChangeQueue(libraryQueue, nullptr)) return true;
  out.Error("the queue " + Quoted(libraryQueue) +
            " that the setup library made could not be removed (" +
            ErrorNumber(platform::GetLastError()) + ")");
  return false;
}

void QueuePlacement::RestoreDefault(const Output& out) {
  // An earlier default that cannot be set again is only reported; the entry is still written back
  // below.
  if (previousDefault_ && !platform::spooler().SetDefaultPrinter(*previousDefault_)) {
    out.Error("the default printer " + Quoted(*previousDefault_) + " could not be restored (" +
              ErrorNumber(platform::GetLastError()) + ")");
  }
  // The entry as it was, byte for byte (the embedded spooler's default is this entry).
  platform::profile().WriteString(
      "windows", "device",
      previousEntry_.empty() ? std::nullopt : std::optional<std::string>(previousEntry_),
      platform::kSystemProfile);
  std::string now;
  // With no earlier default, a default the spooler still reports cannot be unset, so it is only
  // reported.
  if (!previousDefault_ && platform::spooler().GetDefaultPrinter(&now)) {
    out.Error("there was no default printer before, and the spooler cannot unset one: " +
              Quoted(now) + " stays the default printer");
  }
}

}  // namespace cli
