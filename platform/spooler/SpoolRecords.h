// The records of the store (SpoolStore.h) as the spooler's level records, and the bytes the
// original would need to hand each record to a caller.
#pragma once

#include <cstdint>
#include <string>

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

}  // namespace platform
