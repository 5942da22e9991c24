// The embedded spooler: the default Spooler. It needs nothing installed.
//
// Printers, drivers, monitors and the known ports are profile files in spool/ of the root
// (SpoolStore.h); a printer name is data there and never part of a path. Every change of a
// printer or of the default printer is broadcast (SettingsChange.h).
//
// Jobs (SpoolerJob.h): job ids increase across all processes of the root. A job opens its target
// when it starts, so a port that cannot be opened refuses StartDocPrinter, and a port that fails
// later fails the write or, at the latest, EndDocPrinter. The jobs of one printer reach its port
// one after another, each whole:
//
// - a job that finds its printer free prints directly: its bytes pass to the port as they are
//   written; its record (status kJobStatusPrinting, the bytes written so far, no pages) is read
//   while it is under way, and it leaves the queue when it ends, is aborted or is cancelled;
// - Chosen here: a job that finds its printer busy (in this process or another) is queued
//   rather than mixed into the port or made to wait in a call: its bytes go to a spool file, and
//   after EndDocPrinter it stays in the queue, its record readable (the bytes not yet printed,
//   no printed bit, no pages), until the process that holds the printer carries it to the port
//   (JobQueue.h). SetJob cancel removes it with its spool file. GetJob and SetJob also reach a
//   queued job of another process.
//
// Checks made where the original leaves the outcome to the machine: a printer name must not be
// empty nor hold "," or a line break (it is a field of the one-line default-printer entry) or
// "\"; file names given to AddPrinterDriver and AddMonitor must lie in their folder (a name that
// climbs out of it fails with 5); the data type of a printer is one the print processor knows
// ("RAW", "TEXT", the "RAW [FF ...]" and "NT EMF 1.00x" kinds), though jobs accept only "RAW".
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/HandleTable.h"
#include "platform/spooler/Spooler.h"
#include "platform/spooler/SpoolerJob.h"

namespace platform {

class EmbeddedSpooler : public Spooler {
 public:
  bool EnumPrinters(uint32_t flags, uint32_t bufferSize, uint32_t* needed,
                    std::vector<PrinterInfo5>* printers) override;
  bool EnumPrinters(uint32_t flags, uint32_t bufferSize, uint32_t* needed,
                    std::vector<PrinterInfo2>* printers) override;
  bool OpenPrinter(const std::string& name, PrinterHandle* handle,
                   const PrinterDefaults* defaults) override;
  bool ClosePrinter(PrinterHandle handle) override;
  bool GetPrinter(PrinterHandle handle, uint32_t bufferSize, uint32_t* needed,
                  PrinterInfo2* info) override;
  bool GetPrinter(PrinterHandle handle, uint32_t bufferSize, uint32_t* needed,
                  PrinterInfo5* info) override;
  bool SetPrinter(PrinterHandle handle, const PrinterInfo2& info, uint32_t command) override;
  bool DeletePrinter(PrinterHandle handle) override;

  PrinterHandle AddPrinter(const PrinterInfo2& info) override;
  bool AddPrinterDriver(uint32_t level, const DriverInfo3& info) override;
  bool AddMonitor(const MonitorInfo2& info) override;
  bool GetPrinterDriverDirectory(const std::string& environment, uint32_t bufferSize,
                                 uint32_t* needed, std::string* directory) override;
  int32_t DocumentProperties(PrinterHandle handle, const std::string& deviceName,
                             std::vector<uint8_t>* out, const std::vector<uint8_t>* in,
                             uint32_t mode) override;

  uint32_t StartDocPrinter(PrinterHandle handle, const DocInfo1& info) override;
  bool WritePrinter(PrinterHandle handle, const void* data, uint32_t count,
                    uint32_t* written) override;
  bool EndDocPrinter(PrinterHandle handle) override;
  bool AbortPrinter(PrinterHandle handle) override;
  bool GetJob(PrinterHandle handle, uint32_t jobId, uint32_t bufferSize, uint32_t* needed,
              JobInfo2* info) override;
  bool SetJob(PrinterHandle handle, uint32_t jobId, uint32_t command) override;

  bool GetDefaultPrinter(std::string* name) override;
  bool SetDefaultPrinter(const std::string& name) override;

 private:
  struct Handle {
    std::string printerName;  // as stored
    uint32_t access = 0;
    std::string dataType;  // from the defaults; empty: the printer's
    std::shared_ptr<SpoolerJob> job;
  };

  std::shared_ptr<Handle> Find(PrinterHandle handle);
  // The new handle's number; 0 with the last error 8 when every number is in use.
  PrinterHandle Register(std::shared_ptr<Handle> handle);
  std::shared_ptr<SpoolerJob> RunningJob(PrinterHandle handle);
  // Takes the job off the handle; nullptr with 6 or 3004.
  std::shared_ptr<SpoolerJob> TakeJob(PrinterHandle handle);
  void Forget(const SpoolerJob& job);
  // Ends the handle's job, passing on what it holds; false with the job's error.
  bool EndJob(PrinterHandle handle);
  // Ends the handle's job early (AbortPrinter, ClosePrinter).
  bool CancelJob(PrinterHandle handle);
  uint32_t JobsOf(const std::string& printerName);
  // The printer of the handle as stored now; false with 1801 when it has gone.
  bool ReadPrinter(const Handle& handle, PrinterInfo2* info);

  // Below the numbers of the CUPS backend's handles (CupsSpooler.h), which the selection tells
  // apart by their number.
  HandleTable<PrinterHandle, Handle> handles_{0x1000, 0x40000FFF};
  std::mutex mutex_;  // guards the jobs of the handles and jobs_
  std::map<uint32_t, std::shared_ptr<SpoolerJob>> jobs_;
};

}  // namespace platform
