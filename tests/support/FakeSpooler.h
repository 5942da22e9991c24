// A spooler double for states the embedded spooler never reaches: a printer that cannot be
// opened, a write that fails, an end of a job that fails, a job that stays in the queue with
// scripted status records. Records every call as a short line ("open NAME", "start DOC RAW", "write
// 512", "end", "abort", "getjob", "setjob 3", "close") and every byte written. A test puts it in
// platform::SpoolerSlot() with a platform::ScopedServiceReplacement.
#pragma once

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/ErrorCodes.h"
#include "platform/spooler/Spooler.h"

namespace testsupport {

class FakeSpooler : public platform::Spooler {
 public:
  // --- the script ---
  bool openFails = false;
  int failWriteNumber = 0;   // the n-th write fails (1-based); 0: none
  bool endDocFails = false;  // the port refuses what is passed on at the end of the job
  // Records GetJob answers in turn; once used up, GetJob fails (the job has left the queue).
  std::deque<platform::JobInfo2> jobRecords;
  uint32_t jobQueryError = platform::kErrorInvalidParameter;  // once the records are used up
  // Called before each write (for instance to press abort at a given block).
  std::function<void(int writeNumber)> beforeWrite;

  // --- what happened ---
  std::vector<std::string> calls;
  std::string written;
  int writes = 0;
  std::vector<uint32_t> writeSizes;

  bool EnumPrinters(uint32_t, uint32_t, uint32_t*, std::vector<platform::PrinterInfo5>*) override;
  bool EnumPrinters(uint32_t, uint32_t, uint32_t*, std::vector<platform::PrinterInfo2>*) override;
  bool OpenPrinter(const std::string& name, platform::PrinterHandle* handle,
                   const platform::PrinterDefaults* defaults) override;
  bool ClosePrinter(platform::PrinterHandle handle) override;
  bool GetPrinter(platform::PrinterHandle, uint32_t, uint32_t*, platform::PrinterInfo2*) override;
  bool GetPrinter(platform::PrinterHandle, uint32_t, uint32_t*, platform::PrinterInfo5*) override;
  bool SetPrinter(platform::PrinterHandle, const platform::PrinterInfo2&, uint32_t) override;
  bool DeletePrinter(platform::PrinterHandle) override;
  platform::PrinterHandle AddPrinter(const platform::PrinterInfo2&) override;
  bool AddPrinterDriver(uint32_t, const platform::DriverInfo3&) override;
  bool AddMonitor(const platform::MonitorInfo2&) override;
  bool GetPrinterDriverDirectory(const std::string&, uint32_t, uint32_t*, std::string*) override;
  int32_t DocumentProperties(platform::PrinterHandle, const std::string&, std::vector<uint8_t>*,
                             const std::vector<uint8_t>*, uint32_t) override;
  uint32_t StartDocPrinter(platform::PrinterHandle handle, const platform::DocInfo1& info) override;
  bool WritePrinter(platform::PrinterHandle handle, const void* data, uint32_t count,
                    uint32_t* written) override;
  bool EndDocPrinter(platform::PrinterHandle handle) override;
  bool AbortPrinter(platform::PrinterHandle handle) override;
  bool GetJob(platform::PrinterHandle handle, uint32_t jobId, uint32_t bufferSize, uint32_t* needed,
              platform::JobInfo2* info) override;
  bool SetJob(platform::PrinterHandle handle, uint32_t jobId, uint32_t command) override;
  bool GetDefaultPrinter(std::string* name) override;
  bool SetDefaultPrinter(const std::string& name) override;
};

}  // namespace testsupport
