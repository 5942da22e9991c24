/*
 * Reads every queue of the CUPS scheduler in one CUPS-Get-Printers request and turns each printer
 * group of the answer into a CupsQueue. The facts kept in cups-queues.ini are merged in only when
 * the record's Queue matches the queue's name regardless of case and its Uuid equals the queue's
 * printer-uuid. The file also holds the naming rules between the programs' printer names and CUPS
 * queue names, and the mappings between port names, system.ini [Ports] targets and device URIs.
 * RecordCupsQueue writes or removes the records that ReadCupsQueues reads later, and ReadQueueUuid
 * supplies the printer-uuid those records are checked against.
 */
#include "platform/spooler/CupsQueues.h"

#include <cctype>
#include <cstdlib>

#include "platform/CodePage.h"
#include "platform/ErrorCodes.h"
#include "platform/LastError.h"
#include "platform/Profile.h"
#include "platform/SystemRoot.h"
#include "platform/spooler/CupsConnection.h"
#include "platform/spooler/SpoolRecords.h"

namespace platform {

namespace {

// The record store that ReadStore reads and EditStore rewrites.
constexpr const char* kQueuesFile = "cups-queues.ini";
constexpr const char* kQueueSection = "Queue";
// The profile whose [Ports] section maps port names to targets.
constexpr const char* kSystemIni = "C:\\system.ini";
// Limits the answer to what QueueFromScheduler and StateFromScheduler read. The two carried
// attributes must be listed here for the shown name and the driver to be found.
constexpr const char* kPrinterAttributes[] = {"printer-name",
                                              "printer-uuid",
                                              "device-uri",
                                              "printer-make-and-model",
                                              "printer-info",
                                              "printer-location",
                                              "printer-type",
                                              "printer-state",
                                              "printer-state-message",
                                              "printer-state-reasons",
                                              "printer-is-accepting-jobs",
                                              kCupsDriverAttribute,
                                              kCupsNameAttribute};

// The first value as text; empty when the attribute is missing or has no string value.
std::string Text(ipp_attribute_t* attribute) {
  const char* text = attribute != nullptr ? cups::ippGetString(attribute, 0, nullptr) : nullptr;
  return text != nullptr ? text : "";
}

// IPP_TAG_ZERO matches the name whatever the value tag is.
std::string Attribute(ipp_t* ipp, const char* name) {
  return Text(cups::ippFindAttribute(ipp, name, IPP_TAG_ZERO));
}

QueueState StateFromScheduler(ipp_t* printer) {
  QueueState state;
  ipp_attribute_t* kind = cups::ippFindAttribute(printer, "printer-state", IPP_TAG_ENUM);
  // A missing printer-state counts as idle; any state other than stopped or processing also maps
  // to kIdle.
  const int value = kind != nullptr ? cups::ippGetInteger(kind, 0) : IPP_PSTATE_IDLE;
  state.state = value == IPP_PSTATE_STOPPED      ? QueueState::Kind::kStopped
                : value == IPP_PSTATE_PROCESSING ? QueueState::Kind::kPrinting
                                                 : QueueState::Kind::kIdle;
  ipp_attribute_t* accepting =
      cups::ippFindAttribute(printer, "printer-is-accepting-jobs", IPP_TAG_BOOLEAN);
  // A missing printer-is-accepting-jobs counts as accepting.
  state.accepting = accepting == nullptr || cups::ippGetBoolean(accepting, 0) != 0;
  state.message = Attribute(printer, "printer-state-message");
  ipp_attribute_t* reasons = cups::ippFindAttribute(printer, "printer-state-reasons", IPP_TAG_ZERO);
  for (int i = 0; reasons != nullptr && i < cups::ippGetCount(reasons); ++i) {
    const char* reason = cups::ippGetString(reasons, i, nullptr);
    // The placeholder "none" is dropped, so ["media-empty-error", "none"] gives just
    // ["media-empty-error"], and ["none"] gives an empty list.
    if (reason != nullptr && std::string_view(reason) != "none") state.reasons.push_back(reason);
  }
  return state;
}

// The name the queue carries for the programs, when it stands for the queue (it differs from the
// queue's name only where CUPS refuses a character); else the queue's own name, shown reversibly.
std::string ShownName(ipp_t* printer, const std::string& queue) {
  const std::string carried = HostToCp932(Attribute(printer, kCupsNameAttribute));
  // The carried name is shown only if it converts exactly and maps back to this very queue. For
  // example, "My Printer" is shown for the queue "My_Printer", while a carried name copied from
  // another queue is not.
  if (!carried.empty() && NamesCupsQueue(carried) && CupsQueueName(carried) == queue) {
    return carried;
  }
  return HostToCp932(queue);
}

// The facts the scheduler gives, before any recorded ones.
CupsQueue QueueFromScheduler(ipp_t* printer) {
  CupsQueue queue;
  queue.queue = Attribute(printer, "printer-name");
  queue.state = StateFromScheduler(printer);
  queue.state.queue = queue.queue;
  queue.uuid = Attribute(printer, "printer-uuid");
  queue.deviceUri = Attribute(printer, "device-uri");
  ipp_attribute_t* type = cups::ippFindAttribute(printer, "printer-type", IPP_TAG_ENUM);
  // The default flag is a bit of printer-type; without that attribute the queue is not the
  // default.
  queue.isDefault = type != nullptr && (cups::ippGetInteger(type, 0) & CUPS_PRINTER_DEFAULT) != 0;
  PrinterInfo2& info = queue.info;
  info.printerName = ShownName(printer, queue.queue);
  // The URI is converted to code page 932 before being read as a port, so "parallel:/dev/lp0"
  // shows as "LPT1:".
  info.portName = PortFromDeviceUri(Utf8ToCp932(queue.deviceUri));
  const std::string driver = Attribute(printer, kCupsDriverAttribute);
  // A driver name of the programs' choosing is preferred over the make-and-model that CUPS
  // reports.
  info.driverName =
      Utf8ToCp932(!driver.empty() ? driver : Attribute(printer, "printer-make-and-model"));
  info.comment = Utf8ToCp932(Attribute(printer, "printer-info"));
  info.location = Utf8ToCp932(Attribute(printer, "printer-location"));
  info.printProcessor = kPrintProcessorWinPrint;
  info.dataType = kDataTypeRaw;
  info.attributes = kPrinterAttributeQueued | kPrinterAttributeLocal;
  if (queue.isDefault) info.attributes |= kPrinterAttributeDefault;
  info.priority = 1;
  info.defaultPriority = 1;
  return queue;
}

// What the installer recorded for the queue: the name it gave, the driver and the facts CUPS
// does not keep. Location, comment and port stay the scheduler's, which may have changed them.
void MergeRecord(const StoreRecord& record, CupsQueue* queue) {
  PrinterInfo2 recorded = PrinterFromRecord(record);
  PrinterInfo2& info = queue->info;
  info.printerName = recorded.printerName;
  info.shareName = recorded.shareName;
  info.driverName = recorded.driverName;
  info.devMode = recorded.devMode;
  info.sepFile = recorded.sepFile;
  // An empty recorded data type falls back to RAW, as a queue without a record has.
  info.dataType = recorded.dataType.empty() ? std::string(kDataTypeRaw) : recorded.dataType;
  info.parameters = recorded.parameters;
  // The scheduler's default bit is ORed into the recorded flags, so a queue made default after it
  // was recorded still shows as the default.
  info.attributes = recorded.attributes | (info.attributes & kPrinterAttributeDefault);
  info.priority = recorded.priority;
  info.defaultPriority = recorded.defaultPriority;
  info.startTime = recorded.startTime;
  info.untilTime = recorded.untilTime;
}

const StoreRecord* FindRecord(const StoreRecords& records, const std::string& queue) {
  for (const StoreRecord& record : records) {
    // The first record whose Queue matches regardless of case wins.
    if (EqualsNoCase(record.Get("Queue"), queue)) return &record;
  }
  return nullptr;
}

bool IsQueueNameCharacter(unsigned char c) {
  // Rejects the blank and every control byte (c <= ' '), DEL and the six listed characters; bytes
  // of 0x80 and up pass.
  return c > ' ' && c != 0x7F && c != '/' && c != '\\' && c != '?' && c != '\'' && c != '"' &&
         c != '#';
}

std::string MappedTarget(const std::string& port) {
  // Empty when the port has no [Ports] entry.
  return profile().GetString("Ports", port, "", 4096, kSystemIni);
}

// "LPT3:" -> 3 for a prefix "LPT"; 0 when the port is not of that kind.
int PortNumber(const std::string& port, const char* prefix) {
  const size_t length = std::char_traits<char>::length(prefix);
  // Needs at least one digit and the closing colon, so "LPT:" and "LPT1" give 0, while "lpt12:"
  // gives 12 because the prefix is matched regardless of case.
  if (port.size() < length + 2 || port.back() != ':') return 0;
  if (!EqualsNoCase(port.substr(0, length), prefix)) return 0;
  const std::string digits = port.substr(length, port.size() - length - 1);
  for (const char c : digits) {
    if (!std::isdigit(static_cast<unsigned char>(c))) return 0;
  }
  // "LPT0:" also gives 0, which callers read as not a port of that kind.
  return std::atoi(digits.c_str());
}

}  // namespace

bool ReadCupsQueues(std::vector<CupsQueue>* queues) {
  // Cleared first, so the output is empty whenever the call fails.
  queues->clear();
  CupsConnection connection;
  ipp_t* request = NewRequest(IPP_OP_CUPS_GET_PRINTERS);
  cups::ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes",
                      static_cast<int>(std::size(kPrinterAttributes)), nullptr, kPrinterAttributes);
  IppMessage response = connection.Do(request, "/");
  if (response == nullptr) {
    // A scheduler without printers answers "not found".
    return GetLastError() == kErrorInvalidPrinterName;
  }
  // Read once per call and shared by all the queues of the answer.
  const StoreRecords records = ReadStore(kQueuesFile);
  ipp_attribute_t* attribute = cups::ippFirstAttribute(response.get());
  while (attribute != nullptr) {
    // Skips the operation group and the separators between printers.
    while (attribute != nullptr && cups::ippGetGroupTag(attribute) != IPP_TAG_PRINTER) {
      attribute = cups::ippNextAttribute(response.get());
    }
    if (attribute == nullptr) break;
    // The attributes of one printer, up to the next separator.
    ipp_t* printer = cups::ippNew();
    for (; attribute != nullptr && cups::ippGetGroupTag(attribute) == IPP_TAG_PRINTER;
         attribute = cups::ippNextAttribute(response.get())) {
      cups::ippCopyAttribute(printer, attribute, 0);
    }
    CupsQueue queue = QueueFromScheduler(printer);
    cups::ippDelete(printer);
    // A printer group without printer-name is dropped.
    if (queue.queue.empty()) continue;
    const StoreRecord* record = FindRecord(records, queue.queue);
    // A queue deleted and re-created under the same name gets a new uuid, so the old record is
    // then ignored.
    if (record != nullptr && !queue.uuid.empty() && record->Get("Uuid") == queue.uuid) {
      MergeRecord(*record, &queue);
    }
    queues->push_back(std::move(queue));
  }
  return true;
}

std::string CupsQueueName(const std::string& printerName) {
  std::string name = Cp932ToHost(printerName);
  for (char& c : name) {
    // Only ASCII bytes are replaced, so multibyte UTF-8 passes through: "My Printer#2" becomes
    // "My_Printer_2".
    if (static_cast<unsigned char>(c) < 0x80 && !IsQueueNameCharacter(c)) c = '_';
  }
  return name;
}

bool IsCupsQueueName(const std::string& queue) {
  constexpr size_t kLongestQueueName = 127;
  if (queue.empty() || queue.size() > kLongestQueueName) return false;
  for (const char c : queue) {
    if (static_cast<unsigned char>(c) < 0x80 && !IsQueueNameCharacter(c)) return false;
  }
  return true;
}

bool NamesCupsQueue(const std::string& printerName) {
  // Works on the host text, so a "?" that was already in the name, or one that the conversion put
  // in, both make the result false.
  return Cp932ToHost(printerName).find('?') == std::string::npos;
}

std::string PortFromDeviceUri(const std::string& deviceUri) {
  constexpr std::string_view kParallel = "parallel:/dev/lp";
  if (deviceUri.size() > kParallel.size() &&
      deviceUri.compare(0, kParallel.size(), kParallel) == 0) {
    const std::string digits = deviceUri.substr(kParallel.size());
    // Only one or two digits are taken: "parallel:/dev/lp10" gives "LPT11:", while
    // "parallel:/dev/lp123" and "parallel:/dev/lp1a" stay as they are.
    if (digits.size() <= 2 && std::isdigit(static_cast<unsigned char>(digits[0])) &&
        std::isdigit(static_cast<unsigned char>(digits.back()))) {
      return "LPT" + std::to_string(std::atoi(digits.c_str()) + 1) + ":";
    }
  }
  return deviceUri;
}

bool IsDeviceUri(const std::string& text) {
  const size_t colon = text.find(':');
  // A scheme of at least two characters keeps "C:\out.prn" from counting as a URI, and text is
  // needed after the colon, so "LPT1:" (colon last) is not a URI either.
  if (colon == std::string::npos || colon < 2 || colon + 1 >= text.size()) return false;
  if (!std::isalpha(static_cast<unsigned char>(text[0]))) return false;
  for (size_t i = 1; i < colon; ++i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (!std::isalnum(c) && c != '+' && c != '-' && c != '.') return false;
  }
  return true;
}

bool DeviceUriForPort(const std::string& port, std::string* deviceUri) {
  if (IsDeviceUri(port)) {
    *deviceUri = port;
    return true;
  }
  // A [Ports] mapping takes precedence over the built-in LPT and COM rules.
  const std::string mapped = MappedTarget(port);
  if (IsDeviceUri(mapped)) {
    *deviceUri = mapped;
    return true;
  }
  if (!mapped.empty()) {
    const std::string host =
        HostPath(mapped[0] == '/' || mapped[0] == '\\' || (mapped.size() >= 2 && mapped[1] == ':')
                     ? mapped
                     : "C:\\" + mapped);
    *deviceUri = host.compare(0, 5, "/dev/") == 0 ? "parallel:" + host : "file://" + host;
    return true;
  }
  if (const int lpt = PortNumber(port, "LPT"); lpt > 0) {
    *deviceUri = "parallel:/dev/lp" + std::to_string(lpt - 1);
    return true;
  }
  if (const int com = PortNumber(port, "COM"); com > 0) {
    *deviceUri = "serial:/dev/ttyS" + std::to_string(com - 1);
    return true;
  }
  return Fail(kErrorUnknownPort);
}

bool RecordCupsQueue(const std::string& queue, const std::string& uuid, const PrinterInfo2* info) {
  return EditStore(kQueuesFile, [&](StoreRecords& records) {
    for (auto it = records.begin(); it != records.end(); ++it) {
      if (!EqualsNoCase(it->Get("Queue"), queue)) continue;
      // With info nullptr, the matching record is removed; when none matches, the callback yields
      // false.
      if (info == nullptr) {
        records.erase(it);
        return true;
      }
      const std::string section = it->section;
      *it = PrinterToRecord(*info, section);
      it->Set("Queue", queue);
      // The uuid is stored so that ReadCupsQueues can tell whether the scheduler still has the
      // same queue.
      it->Set("Uuid", uuid);
      return true;
    }
    if (info == nullptr) return false;
    // A new record gets a fresh section name built on "Queue".
    StoreRecord record = PrinterToRecord(*info, NewSectionName(records, kQueueSection));
    record.Set("Queue", queue);
    record.Set("Uuid", uuid);
    records.push_back(std::move(record));
    return true;
  });
}

std::string ReadQueueUuid(const std::string& queue) {
  CupsConnection connection;
  ipp_t* request = NewRequest(IPP_OP_GET_PRINTER_ATTRIBUTES, queue);
  // Asks for printer-uuid alone; no response gives an empty string.
  cups::ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", nullptr,
                     "printer-uuid");
  IppMessage response = connection.Do(request, "/");
  return response != nullptr ? Attribute(response.get(), "printer-uuid") : std::string();
}

}  // namespace platform
