// The records of the store (SpoolStore.h) as the spooler's level records, and the bytes the
// original would need to hand each record to a caller.
#pragma once

#include <algorithm>
#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

#include "platform/ErrorCodes.h"
#include "platform/LastError.h"
#include "platform/spooler/SpoolStore.h"
#include "platform/spooler/Spooler.h"

namespace platform {

// Store files and their section prefixes.
inline constexpr const char* kPrintersFile = "printers.ini";
inline constexpr const char* kDriversFile = "drivers.ini";
inline constexpr const char* kMonitorsFile = "monitors.ini";
inline constexpr const char* kPrinterSection = "Printer";
inline constexpr const char* kDriverSection = "Driver";
inline constexpr const char* kMonitorSection = "Monitor";

StoreRecord PrinterToRecord(const PrinterInfo2& info, const std::string& section);
PrinterInfo2 PrinterFromRecord(const StoreRecord& record);
StoreRecord DriverToRecord(const DriverInfo3& info, const std::string& section);
StoreRecord MonitorToRecord(const MonitorInfo2& info, const std::string& section);

// The record of that name (matched without regard to case), or nullptr.
const StoreRecord* FindNamed(const StoreRecords& records, const std::string& name);
StoreRecord* FindNamed(StoreRecords& records, const std::string& name);
// The record of that name and environment, or nullptr.
const StoreRecord* FindForEnvironment(const StoreRecords& records, const std::string& name,
                                      const std::string& environment);

uint32_t NeededBytes(const PrinterInfo2& info);
uint32_t NeededBytes(const PrinterInfo5& info);
uint32_t NeededBytes(const JobInfo2& info);

// Hands records to a caller whose buffer holds `bufferSize` bytes: `needed` is always what they
// take; a smaller buffer fails with 122 and hands out none.
template <typename Record>
bool FitRecords(std::vector<Record> records, uint32_t bufferSize, uint32_t* needed,
                std::vector<Record>* out) {
  uint64_t total = 0;
  for (const Record& record : records) total += NeededBytes(record);
  *needed = static_cast<uint32_t>(std::min<uint64_t>(total, UINT32_MAX));
  out->clear();
  if (total > bufferSize) return Fail(kErrorInsufficientBuffer);
  *out = std::move(records);
  return true;
}

template <typename Record>
bool FitRecord(Record record, uint32_t bufferSize, uint32_t* needed, Record* out) {
  *needed = NeededBytes(record);
  if (*needed > bufferSize) return Fail(kErrorInsufficientBuffer);
  *out = std::move(record);
  return true;
}

// A time of a job record: UTC, as the original keeps it.
SystemTime UtcSystemTime(time_t seconds, uint16_t milliseconds = 0);

}  // namespace platform
