/*
 * Converts printer, driver and monitor descriptions into key/value store records and printer
 * records back again. Lookups find records by name, and by name and environment, without regard to
 * case. NeededBytes adds a fixed record size, the DevMode bytes and each string with a terminating
 * zero; FitRecords and FitRecord use that total to accept or refuse a caller's buffer.
 */
#include "platform/spooler/SpoolRecords.h"

#include <cstdlib>

#include "platform/CodePage.h"

namespace platform {

namespace {

// A missing or non-numeric value reads as 0, because Get returns an empty string and strtoul stops
// at the first non-digit.
uint32_t Number(const StoreRecord& record, std::string_view key) {
  return static_cast<uint32_t>(std::strtoul(record.Get(key).c_str(), nullptr, 10));
}

// A string the original hands back takes its bytes and a terminating zero.
uint32_t StringBytes(const std::string& text) { return static_cast<uint32_t>(text.size() + 1); }

}  // namespace

// Every field is written even when empty, so Get on the result always finds each key; Set replaces
// a key that is already present.
StoreRecord PrinterToRecord(const PrinterInfo2& info, const std::string& section) {
  StoreRecord record{section, {}};
  record.Set("Name", info.printerName);
  record.Set("Share", info.shareName);
  record.Set("Port", info.portName);
  record.Set("Driver", info.driverName);
  record.Set("Comment", info.comment);
  record.Set("Location", info.location);
  // DevMode is stored as uppercase hex, two characters per byte, and PrinterFromRecord reads it
  // back through FromHex.
  record.Set("DevMode", ToHex(info.devMode));
  record.Set("SepFile", info.sepFile);
  record.Set("PrintProcessor", info.printProcessor);
  record.Set("DataType", info.dataType);
  record.Set("Parameters", info.parameters);
  // Whether a printer is the default printer is WIN.INI's to say, and every printer is local.
  const uint32_t attributes =
      info.attributes & ~(kPrinterAttributeDefault | kPrinterAttributeLocal);
  record.Set("Attributes", std::to_string(attributes));
  record.Set("Priority", std::to_string(info.priority));
  record.Set("DefaultPriority", std::to_string(info.defaultPriority));
  record.Set("StartTime", std::to_string(info.startTime));
  record.Set("UntilTime", std::to_string(info.untilTime));
  return record;
}

PrinterInfo2 PrinterFromRecord(const StoreRecord& record) {
  PrinterInfo2 info;
  info.printerName = record.Get("Name");
  info.shareName = record.Get("Share");
  info.portName = record.Get("Port");
  info.driverName = record.Get("Driver");
  info.comment = record.Get("Comment");
  info.location = record.Get("Location");
  info.devMode = FromHex(record.Get("DevMode"));
  info.sepFile = record.Get("SepFile");
  info.printProcessor = record.Get("PrintProcessor");
  info.dataType = record.Get("DataType");
  info.parameters = record.Get("Parameters");
  // The local bit is put back on every read, undoing its removal in PrinterToRecord; the default
  // bit stays off here.
  info.attributes = Number(record, "Attributes") | kPrinterAttributeLocal;
  info.priority = Number(record, "Priority");
  info.defaultPriority = Number(record, "DefaultPriority");
  info.startTime = Number(record, "StartTime");
  info.untilTime = Number(record, "UntilTime");
  return info;
}

StoreRecord DriverToRecord(const DriverInfo3& info, const std::string& section) {
  StoreRecord record{section, {}};
  record.Set("Name", info.name);
  record.Set("Environment", info.environment);
  record.Set("Version", std::to_string(info.version));
  record.Set("DriverPath", info.driverPath);
  record.Set("DataFile", info.dataFile);
  record.Set("ConfigFile", info.configFile);
  record.Set("HelpFile", info.helpFile);
  // Dependent files become DependentFile1, DependentFile2 and so on, counting from one; an empty
  // list adds no such key.
  for (size_t i = 0; i < info.dependentFiles.size(); ++i) {
    record.Set("DependentFile" + std::to_string(i + 1), info.dependentFiles[i]);
  }
  record.Set("MonitorName", info.monitorName);
  record.Set("DefaultDataType", info.defaultDataType);
  return record;
}

StoreRecord MonitorToRecord(const MonitorInfo2& info, const std::string& section) {
  StoreRecord record{section, {}};
  record.Set("Name", info.name);
  record.Set("Environment", info.environment);
  // The dllName field is stored under the key Library.
  record.Set("Library", info.dllName);
  return record;
}

// When names repeat, the first record in store order wins; the pointer is valid only while records
// is neither resized nor destroyed.
const StoreRecord* FindNamed(const StoreRecords& records, const std::string& name) {
  for (const StoreRecord& record : records) {
    if (EqualsNoCase(record.Get("Name"), name)) return &record;
  }
  return nullptr;
}

StoreRecord* FindNamed(StoreRecords& records, const std::string& name) {
  // The cast only restores the constness that records already has.
  return const_cast<StoreRecord*>(FindNamed(static_cast<const StoreRecords&>(records), name));
}

// Name and environment are both compared without regard to case, and the first record matching
// both is returned.
const StoreRecord* FindForEnvironment(const StoreRecords& records, const std::string& name,
                                      const std::string& environment) {
  for (const StoreRecord& record : records) {
    if (EqualsNoCase(record.Get("Name"), name) &&
        EqualsNoCase(record.Get("Environment"), environment)) {
      return &record;
    }
  }
  return nullptr;
}

// serverName is counted only when set, while every other string costs at least its zero byte; ten
// empty strings, no server and no DevMode give kPrinterInfo2Size + 10.
uint32_t NeededBytes(const PrinterInfo2& info) {
  uint32_t bytes = kPrinterInfo2Size + static_cast<uint32_t>(info.devMode.size());
  if (!info.serverName.empty()) bytes += StringBytes(info.serverName);
  for (const std::string* text :
       {&info.printerName, &info.shareName, &info.portName, &info.driverName, &info.comment,
        &info.location, &info.sepFile, &info.printProcessor, &info.dataType, &info.parameters}) {
    bytes += StringBytes(*text);
  }
  return bytes;
}

uint32_t NeededBytes(const PrinterInfo5& info) {
  // For example, printer "P" on "LPT1:" needs kPrinterInfo5Size + 2 + 6.
  return kPrinterInfo5Size + StringBytes(info.printerName) + StringBytes(info.portName);
}

// All ten strings always count, an empty one as 1 byte.
uint32_t NeededBytes(const JobInfo2& info) {
  uint32_t bytes = kJobInfo2Size + static_cast<uint32_t>(info.devMode.size());
  for (const std::string* text :
       {&info.printerName, &info.machineName, &info.userName, &info.document, &info.notifyName,
        &info.dataType, &info.printProcessor, &info.parameters, &info.driverName,
        &info.statusText}) {
    bytes += StringBytes(*text);
  }
  return bytes;
}

// gmtime_r gives UTC whatever the local time zone is. tm_year counts from 1900 and tm_mon from 0,
// hence the offsets, and dayOfWeek 0 is Sunday: 0 seconds gives 1970-01-01, day 4.
SystemTime UtcSystemTime(time_t seconds, uint16_t milliseconds) {
  std::tm utc;
  ::gmtime_r(&seconds, &utc);
  SystemTime time;
  time.year = static_cast<uint16_t>(utc.tm_year + 1900);
  time.month = static_cast<uint16_t>(utc.tm_mon + 1);
  time.dayOfWeek = static_cast<uint16_t>(utc.tm_wday);
  time.day = static_cast<uint16_t>(utc.tm_mday);
  time.hour = static_cast<uint16_t>(utc.tm_hour);
  time.minute = static_cast<uint16_t>(utc.tm_min);
  time.second = static_cast<uint16_t>(utc.tm_sec);
  time.milliseconds = milliseconds;
  return time;
}

}  // namespace platform
