/*
 * Wraps a real Spooler: printer listing, opening, settings, driver and default-printer calls pass
 * to it unchanged, while the raw job calls work on a ReplacedFile kept in job_. StartDocPrinter
 * opens the file, WritePrinter appends to it, EndDocPrinter commits it, and AbortPrinter,
 * ClosePrinter and the destructor drop it without committing. Each job failure sets access denied
 * as the last error and keeps the file's errno in targetError_ for TargetError.
 */
#include "cli/DryRunSpooler.h"

#include "platform/ErrorCodes.h"
#include "platform/LastError.h"

namespace cli {
namespace {
// Nonzero, since StartDocPrinter returns 0 for failure; only one job_ exists at a time, so one id
// serves every job.
constexpr uint32_t kJobId = 1;
}

DryRunSpooler::DryRunSpooler(platform::Spooler& real, std::string targetHost)
    : real_(real), target_(std::move(targetHost)) {}

DryRunSpooler::~DryRunSpooler() { DiscardJob(); }

// Returns false so that callers can end with `return Fail(...)` and report like the real spooler.
bool DryRunSpooler::Fail(uint32_t error) {
  platform::SetLastError(error);
  return false;
}

// Resetting job_ leaves an unfinished ReplacedFile uncommitted, so the target keeps its old
// contents.
void DryRunSpooler::DiscardJob() { job_.reset(); }

bool DryRunSpooler::EnumPrinters(uint32_t flags, uint32_t bufferSize, uint32_t* needed,
                                 std::vector<platform::PrinterInfo5>* printers) {
  return real_.EnumPrinters(flags, bufferSize, needed, printers);
}

bool DryRunSpooler::EnumPrinters(uint32_t flags, uint32_t bufferSize, uint32_t* needed,
                                 std::vector<platform::PrinterInfo2>* printers) {
  return real_.EnumPrinters(flags, bufferSize, needed, printers);
}

bool DryRunSpooler::OpenPrinter(const std::string& name, platform::PrinterHandle* handle,
                                const platform::PrinterDefaults* defaults) {
  return real_.OpenPrinter(name, handle, defaults);
}

// Any job still open on the handle is dropped before the real spooler closes the printer.
bool DryRunSpooler::ClosePrinter(platform::PrinterHandle handle) {
  DiscardJob();
  return real_.ClosePrinter(handle);
}

bool DryRunSpooler::GetPrinter(platform::PrinterHandle handle, uint32_t bufferSize,
                               uint32_t* needed, platform::PrinterInfo2* info) {
  return real_.GetPrinter(handle, bufferSize, needed, info);
}

bool DryRunSpooler::GetPrinter(platform::PrinterHandle handle, uint32_t bufferSize,
                               uint32_t* needed, platform::PrinterInfo5* info) {
  return real_.GetPrinter(handle, bufferSize, needed, info);
}

bool DryRunSpooler::SetPrinter(platform::PrinterHandle handle, const platform::PrinterInfo2& info,
                               uint32_t command) {
  return real_.SetPrinter(handle, info, command);
}

bool DryRunSpooler::DeletePrinter(platform::PrinterHandle handle) {
  return real_.DeletePrinter(handle);
}

platform::PrinterHandle DryRunSpooler::AddPrinter(const platform::PrinterInfo2& info) {
  return real_.AddPrinter(info);
}

bool DryRunSpooler::AddPrinterDriver(uint32_t level, const platform::DriverInfo3& info) {
  return real_.AddPrinterDriver(level, info);
}

bool DryRunSpooler::AddMonitor(const platform::MonitorInfo2& info) {
  return real_.AddMonitor(info);
}

bool DryRunSpooler::GetPrinterDriverDirectory(const std::string& environment, uint32_t bufferSize,
                                              uint32_t* needed, std::string* directory) {
  return real_.GetPrinterDriverDirectory(environment, bufferSize, needed, directory);
}

int32_t DryRunSpooler::DocumentProperties(platform::PrinterHandle handle,
                                          const std::string& deviceName, std::vector<uint8_t>* out,
                                          const std::vector<uint8_t>* in, uint32_t mode) {
  return real_.DocumentProperties(handle, deviceName, out, in, mode);
}

// The handle and DocInfo1 are ignored: every job goes to the target fixed at construction. A
// second start replaces an unfinished job.
uint32_t DryRunSpooler::StartDocPrinter(platform::PrinterHandle, const platform::DocInfo1&) {
  job_ = std::make_unique<ReplacedFile>(target_);
  // The errno is copied before DiscardJob because it lives in job_.
  if (job_->error() != 0) {
    targetError_ = job_->error();
    DiscardJob();
    Fail(platform::kErrorAccessDenied);
    return 0;
  }
  return kJobId;
}

// Reports either the whole count or 0, never a partial write.
bool DryRunSpooler::WritePrinter(platform::PrinterHandle, const void* data, uint32_t count,
                                 uint32_t* written) {
  *written = 0;
  // No job: StartDocPrinter was not called, failed, or the job already ended or was aborted.
  if (!job_) return Fail(platform::kErrorAccessDenied);
  if (!job_->Write(data, count)) {
    targetError_ = job_->error();
    return Fail(platform::kErrorAccessDenied);
  }
  *written = count;
  return true;
}

bool DryRunSpooler::EndDocPrinter(platform::PrinterHandle) {
  if (!job_) return Fail(platform::kErrorAccessDenied);
  // The job is dropped whether or not Commit succeeds, so a failed end cannot be retried and later
  // writes fail.
  const bool committed = job_->Commit();
  if (!committed) targetError_ = job_->error();
  DiscardJob();
  // Committed: true, last error untouched; not committed: access denied, false.
  return committed || Fail(platform::kErrorAccessDenied);
}

// Succeeds even with no job open.
bool DryRunSpooler::AbortPrinter(platform::PrinterHandle) {
  DiscardJob();
  return true;
}

bool DryRunSpooler::GetJob(platform::PrinterHandle, uint32_t, uint32_t, uint32_t*,
                           platform::JobInfo2*) {
  return Fail(platform::kErrorInvalidParameter);  // the job has left the queue
}

// Fails for every job id and command, like GetJob.
bool DryRunSpooler::SetJob(platform::PrinterHandle, uint32_t, uint32_t) {
  return Fail(platform::kErrorInvalidParameter);
}

bool DryRunSpooler::GetDefaultPrinter(std::string* name) { return real_.GetDefaultPrinter(name); }

bool DryRunSpooler::SetDefaultPrinter(const std::string& name) {
  return real_.SetDefaultPrinter(name);
}

}  // namespace cli
