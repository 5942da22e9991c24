// The Spooler service: printers, drivers, monitors, raw jobs and their records, the default
// printer.
//
// Calls, records and results follow the original platform's print spooler so that program logic
// reads as it did there. Every call reports failure by false (or a zero handle, job id or count,
// or a negative DocumentProperties answer) and sets the last error to the original number:
//
//   1801 unknown printer name on open      1802 printer exists already
//   1797 unknown driver                    1796 unknown port
//   1798 unknown print processor           1804 data type other than "RAW" for a job
//   1795 driver installed again            3006 monitor installed again
//   1805 unknown environment               3000 unknown monitor named by a driver
//      2 a file a driver or monitor names is missing in its folder
//    122 the caller's buffer is too small (the bytes needed are reported)
//     87 unknown job id (also a job that has ended), a bad argument
//      6 a handle that is not open         124 a level the call does not know
//   3004 a job call without a started document, 63 a write to a cancelled job
//      5 a change through a handle opened without administration access
//   1722 any call while the "Spooler" service is stopped (services/SpoolerServiceState.h)
//
// Buffer sizes: where the original fills a caller's buffer (EnumPrinters, GetPrinter, GetJob,
// GetPrinterDriverDirectory) the call takes the caller's buffer size and always reports in
// `needed` the bytes the original would use: the fixed record size, every string with its
// terminating zero, and the device mode. A smaller buffer fails with 122 and returns no records;
// so "ask with a small buffer, allocate, ask again" works as there.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/ServiceSlot.h"

namespace platform {

// An open printer; 0 is no printer.
using PrinterHandle = uintptr_t;

// EnumPrinters flags.
inline constexpr uint32_t kPrinterEnumDefault = 0x1;
inline constexpr uint32_t kPrinterEnumLocal = 0x2;
inline constexpr uint32_t kPrinterEnumConnections = 0x4;

// Printer attributes.
inline constexpr uint32_t kPrinterAttributeQueued = 0x1;
inline constexpr uint32_t kPrinterAttributeDirect = 0x2;
inline constexpr uint32_t kPrinterAttributeDefault = 0x4;
inline constexpr uint32_t kPrinterAttributeShared = 0x8;
inline constexpr uint32_t kPrinterAttributeNetwork = 0x10;
inline constexpr uint32_t kPrinterAttributeLocal = 0x40;
inline constexpr uint32_t kPrinterAttributeEnableBidi = 0x800;

// Access masks for OpenPrinter.
inline constexpr uint32_t kPrinterAccessAdminister = 0x4;
inline constexpr uint32_t kPrinterAccessUse = 0x8;
inline constexpr uint32_t kPrinterAccessDelete = 0x10000;
inline constexpr uint32_t kPrinterAllAccess = 0xF000C;

// Job status bits.
inline constexpr uint32_t kJobStatusPaused = 0x1;
inline constexpr uint32_t kJobStatusError = 0x2;
inline constexpr uint32_t kJobStatusDeleting = 0x4;
inline constexpr uint32_t kJobStatusSpooling = 0x8;
inline constexpr uint32_t kJobStatusPrinting = 0x10;
inline constexpr uint32_t kJobStatusOffline = 0x20;
inline constexpr uint32_t kJobStatusPaperOut = 0x40;
inline constexpr uint32_t kJobStatusPrinted = 0x80;

// SetJob commands.
inline constexpr uint32_t kJobControlPause = 1;
inline constexpr uint32_t kJobControlResume = 2;
inline constexpr uint32_t kJobControlCancel = 3;
inline constexpr uint32_t kJobControlDelete = 5;

// DocumentProperties modes and its success answer.
inline constexpr uint32_t kDmOutBuffer = 2;
inline constexpr uint32_t kDmInPrompt = 4;
inline constexpr uint32_t kDmInBuffer = 8;
inline constexpr int32_t kIdOk = 1;

// Driver environments.
inline constexpr const char* kEnvironmentWindows4 = "Windows 4.0";  // Windows 95/98
inline constexpr const char* kEnvironmentNtX86 = "Windows NT x86";  // Windows NT

// The only print processor, and the only data type a job may have.
inline constexpr const char* kPrintProcessorWinPrint = "WinPrint";
inline constexpr const char* kDataTypeRaw = "RAW";

// Fixed sizes of the original records; the bytes needed add the strings and the device mode.
inline constexpr uint32_t kPrinterInfo2Size = 84;
inline constexpr uint32_t kPrinterInfo5Size = 20;
inline constexpr uint32_t kJobInfo2Size = 104;
inline constexpr uint32_t kDevModeSize = 156;  // the public part of a device mode

// Level 2 of a printer. The device mode is kept as its bytes (empty: none). No security
// descriptor is kept. On reading, kPrinterAttributeDefault tells whether the printer is the
// default printer and kPrinterAttributeLocal is always set.
struct PrinterInfo2 {
  std::string serverName;  // always empty: every printer is local
  std::string printerName;
  std::string shareName;
  std::string portName;  // one port, or several separated by commas
  std::string driverName;
  std::string comment;
  std::string location;
  std::vector<uint8_t> devMode;
  std::string sepFile;
  std::string printProcessor;
  std::string dataType;
  std::string parameters;
  uint32_t attributes = 0;
  uint32_t priority = 0;
  uint32_t defaultPriority = 0;
  uint32_t startTime = 0;
  uint32_t untilTime = 0;
  uint32_t status = 0;
  uint32_t jobs = 0;  // jobs under way for this printer in this process
  uint32_t averagePpm = 0;
};

// What a printer's scheduler says of it beyond its level-2 record (Spooler::GetQueueState).
struct QueueState {
  enum class Kind { kIdle, kPrinting, kStopped };
  std::string queue;   // the CUPS queue's own name (UTF-8); empty for the embedded spooler
  std::string server;  // the scheduler as a person names it; empty for the embedded spooler
  Kind state = Kind::kIdle;
  bool accepting = true;             // whether it takes new jobs
  std::string message;               // the scheduler's state message (UTF-8), often empty
  std::vector<std::string> reasons;  // the state reasons as keywords; empty for none
  // The job-state-reasons of the last job this process sent to the queue that was seen ending
  // without being printed (cancelled, aborted, stopped).
  std::vector<std::string> endedJobReasons;
  // Whether a job sent now would be taken and printed.
  bool Ready() const { return state != Kind::kStopped && accepting; }
};

// Level 5 of a printer.
struct PrinterInfo5 {
  std::string printerName;
  std::string portName;
  uint32_t attributes = 0;
  uint32_t deviceNotSelectedTimeout = 15000;
  uint32_t transmissionRetryTimeout = 45000;
};

// Levels 2 and 3 of a driver; level 2 uses the fields up to configFile.
struct DriverInfo3 {
  uint32_t version = 0;
  std::string name;
  std::string environment;  // empty: the running system's
  // Bare names are looked up in the environment's printer-driver folder; full paths must lie in
  // that folder.
  std::string driverPath;
  std::string dataFile;
  std::string configFile;
  std::string helpFile;
  std::vector<std::string> dependentFiles;
  std::string monitorName;
  std::string defaultDataType;
};

// Level 2 of a monitor; its library is looked up in the system directory.
struct MonitorInfo2 {
  std::string name;
  std::string environment;  // empty: the running system's
  std::string dllName;
};

// Level 1 of a document.
struct DocInfo1 {
  std::string docName;
  std::string outputFile;  // empty: the printer's port; else the job replaces this file
  std::string dataType;    // empty: the handle's or the printer's data type
};

struct SystemTime {
  uint16_t year = 0, month = 0, dayOfWeek = 0, day = 0;
  uint16_t hour = 0, minute = 0, second = 0, milliseconds = 0;
};

// Level 2 of a job.
struct JobInfo2 {
  uint32_t jobId = 0;
  std::string printerName;
  std::string machineName;
  std::string userName;
  std::string document;
  std::string notifyName;
  std::string dataType;
  std::string printProcessor;
  std::string parameters;
  std::string driverName;
  std::vector<uint8_t> devMode;
  std::string statusText;
  uint32_t status = 0;  // kJobStatus... bits
  uint32_t priority = 0;
  uint32_t position = 0;
  uint32_t startTime = 0;
  uint32_t untilTime = 0;
  uint32_t totalPages = 0;
  uint32_t size = 0;  // bytes written so far
  SystemTime submitted;
  uint32_t time = 0;  // milliseconds since the job started
  uint32_t pagesPrinted = 0;
};

// What OpenPrinter is given besides the name; no defaults at all is nullptr.
struct PrinterDefaults {
  std::optional<std::string> dataType;
  std::optional<std::vector<uint8_t>> devMode;
  uint32_t desiredAccess = 0;  // 0: kPrinterAccessUse
};

class Spooler {
 public:
  virtual ~Spooler() = default;

  // --- printers ---

  // Every printer in the order it was added. kPrinterEnumLocal and kPrinterEnumConnections list
  // all printers, kPrinterEnumDefault only the default printer.
  virtual bool EnumPrinters(uint32_t flags, uint32_t bufferSize, uint32_t* needed,
                            std::vector<PrinterInfo5>* printers) = 0;
  virtual bool EnumPrinters(uint32_t flags, uint32_t bufferSize, uint32_t* needed,
                            std::vector<PrinterInfo2>* printers) = 0;

  // Printer names are matched without regard to case.
  virtual bool OpenPrinter(const std::string& name, PrinterHandle* handle,
                           const PrinterDefaults* defaults = nullptr) = 0;
  // Ends a job still under way on the handle as AbortPrinter does.
  virtual bool ClosePrinter(PrinterHandle handle) = 0;

  virtual bool GetPrinter(PrinterHandle handle, uint32_t bufferSize, uint32_t* needed,
                          PrinterInfo2* info) = 0;
  virtual bool GetPrinter(PrinterHandle handle, uint32_t bufferSize, uint32_t* needed,
                          PrinterInfo5* info) = 0;
  // Level 2 with command 0: changes every field but the name (checked as AddPrinter checks
  // them). Needs administration access.
  virtual bool SetPrinter(PrinterHandle handle, const PrinterInfo2& info, uint32_t command = 0) = 0;
  // Needs delete access.
  virtual bool DeletePrinter(PrinterHandle handle) = 0;

  // --- installation ---

  // Level 2. Returns a handle with all access, or 0.
  virtual PrinterHandle AddPrinter(const PrinterInfo2& info) = 0;
  // Level 2 or 3.
  virtual bool AddPrinterDriver(uint32_t level, const DriverInfo3& info) = 0;
  virtual bool AddMonitor(const MonitorInfo2& info) = 0;
  // "C:\WINDOWS\SYSTEM" or "C:\WINDOWS\SYSTEM32\SPOOL\DRIVERS\W32X86", made on first use; an
  // empty environment is the running system's.
  virtual bool GetPrinterDriverDirectory(const std::string& environment, uint32_t bufferSize,
                                         uint32_t* needed, std::string* directory) = 0;
  // Mode 0: the size of the printer's device mode. With kDmOutBuffer: `out` receives the
  // printer's device mode (a default one when it has none valid), taken from `in` when
  // kDmInBuffer is given too, and the answer is kIdOk. A negative answer on failure.
  virtual int32_t DocumentProperties(PrinterHandle handle, const std::string& deviceName,
                                     std::vector<uint8_t>* out, const std::vector<uint8_t>* in,
                                     uint32_t mode) = 0;

  // --- raw jobs ---

  // Level 1; returns the job id (ids increase), 0 on failure.
  virtual uint32_t StartDocPrinter(PrinterHandle handle, const DocInfo1& info) = 0;
  virtual bool WritePrinter(PrinterHandle handle, const void* data, uint32_t count,
                            uint32_t* written) = 0;
  // Completes the job; it then leaves the queue.
  virtual bool EndDocPrinter(PrinterHandle handle) = 0;
  virtual bool AbortPrinter(PrinterHandle handle) = 0;

  // Level 2 of a job under way.
  virtual bool GetJob(PrinterHandle handle, uint32_t jobId, uint32_t bufferSize, uint32_t* needed,
                      JobInfo2* info) = 0;
  // Level 0 with a command: kJobControlCancel and kJobControlDelete end the job, pause and
  // resume set and clear its paused bit.
  virtual bool SetJob(PrinterHandle handle, uint32_t jobId, uint32_t command) = 0;

  // --- the queue behind a printer ---

  // The state of the named printer's queue, from facts at most a second old unless `fresh`.
  // False with 1801 when there is no such printer. A spooler without a scheduler of its own
  // reports every printer it knows as idle and accepting.
  virtual bool GetQueueState(const std::string& printerName, QueueState* state, bool fresh) {
    (void)fresh;
    PrinterHandle printer = 0;
    if (!OpenPrinter(printerName, &printer)) return false;
    ClosePrinter(printer);
    *state = QueueState();
    return true;
  }

  // --- default printer (WIN.INI [windows] device = "name,WinPrint,port") ---

  // The first field of the entry; false with error 2 when there is none.
  virtual bool GetDefaultPrinter(std::string* name) = 0;
  // Writes the entry for an installed printer and broadcasts the change.
  virtual bool SetDefaultPrinter(const std::string& name) = 0;
};

// The production implementation: the embedded spooler (EmbeddedSpooler.h) or the CUPS one
// (CupsSpooler.h), as system.ini [Spooler] Backend chooses (SpoolerSelection.h).
ServiceSlot<Spooler>& SpoolerSlot();
inline Spooler& spooler() { return SpoolerSlot().Get(); }

// The environment of the running system: "Windows 4.0" on Windows 95/98, else "Windows NT x86".
std::string CurrentEnvironment();

}  // namespace platform
