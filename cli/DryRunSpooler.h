// The spooler of a dry run: printers are the real spooler's (listed, opened and read there, so a
// queue that does not exist fails as it would), but the raw job of a printer handle goes to a
// file instead of the printer's port. The job is written to a temporary file beside the target
// and replaces the target when it ends; an aborted job leaves no file. Once ended, the job has
// left the queue, as on the embedded spooler.
#pragma once

#include <memory>
#include <string>

#include "cli/ReplacedFile.h"
#include "platform/spooler/Spooler.h"

namespace cli {

class DryRunSpooler : public platform::Spooler {
 public:
  // `real`: the spooler that keeps the printers; `targetHost`: the file that receives the job.
  DryRunSpooler(platform::Spooler& real, std::string targetHost);
  ~DryRunSpooler() override;

  // The error number of the last failure to write the target, 0 when there was none.
  int TargetError() const { return targetError_; }

  bool EnumPrinters(uint32_t flags, uint32_t bufferSize, uint32_t* needed,
                    std::vector<platform::PrinterInfo5>* printers) override;
  bool EnumPrinters(uint32_t flags, uint32_t bufferSize, uint32_t* needed,
                    std::vector<platform::PrinterInfo2>* printers) override;
  bool OpenPrinter(const std::string& name, platform::PrinterHandle* handle,
                   const platform::PrinterDefaults* defaults) override;
  bool ClosePrinter(platform::PrinterHandle handle) override;
  bool GetPrinter(platform::PrinterHandle handle, uint32_t bufferSize, uint32_t* needed,
                  platform::PrinterInfo2* info) override;
  bool GetPrinter(platform::PrinterHandle handle, uint32_t bufferSize, uint32_t* needed,
                  platform::PrinterInfo5* info) override;
  bool SetPrinter(platform::PrinterHandle handle, const platform::PrinterInfo2& info,
                  uint32_t command) override;
  bool DeletePrinter(platform::PrinterHandle handle) override;
  platform::PrinterHandle AddPrinter(const platform::PrinterInfo2& info) override;
  bool AddPrinterDriver(uint32_t level, const platform::DriverInfo3& info) override;
  bool AddMonitor(const platform::MonitorInfo2& info) override;
  bool GetPrinterDriverDirectory(const std::string& environment, uint32_t bufferSize,
                                 uint32_t* needed, std::string* directory) override;
  int32_t DocumentProperties(platform::PrinterHandle handle, const std::string& deviceName,
                             std::vector<uint8_t>* out, const std::vector<uint8_t>* in,
                             uint32_t mode) override;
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

 private:
  bool Fail(uint32_t error);
  void DiscardJob();

  platform::Spooler& real_;
  std::string target_;
  std::unique_ptr<ReplacedFile> job_;  // while a job is under way
  int targetError_ = 0;
};

}  // namespace cli
