// Raw jobs of the embedded spooler and their records.
#include "platform/CodePage.h"
#include "platform/ErrorCodes.h"
#include "platform/LastError.h"
#include "platform/SystemRoot.h"
#include "platform/services/SpoolerServiceState.h"
#include "platform/spooler/EmbeddedSpooler.h"
#include "platform/spooler/Ports.h"
#include "platform/spooler/SpoolRecords.h"
#include "platform/spooler/SpoolerChecks.h"

namespace platform {

namespace {

bool Running() { return SpoolerServiceRunning() || Fail(kRpcServerUnavailable); }

// Where the job's bytes go: the document's output file, else the printer's (first) port.
bool JobTarget(const DocInfo1& doc, const PrinterInfo2& printer, std::string* hostPath) {
  if (!doc.outputFile.empty()) {
    *hostPath = HostPath(doc.outputFile);
    return true;
  }
  *hostPath = PortTarget(printer.portName.substr(0, printer.portName.find(',')));
  return !hostPath->empty();
}

}  // namespace

std::shared_ptr<SpoolerJob> EmbeddedSpooler::RunningJob(PrinterHandle handle) {
  std::lock_guard<std::mutex> lock(mutex_);
  const auto found = handles_.find(handle);
  if (found == handles_.end()) return Fail(kErrorInvalidHandle), nullptr;
  if (!found->second->job) return Fail(kErrorSplNoStartDoc), nullptr;
  return found->second->job;
}

bool EmbeddedSpooler::EndJob(PrinterHandle handle) {
  std::shared_ptr<SpoolerJob> job;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    const auto found = handles_.find(handle);
    if (found == handles_.end()) return Fail(kErrorInvalidHandle);
    job = std::move(found->second->job);
    if (!job) return Fail(kErrorSplNoStartDoc);
    jobs_.erase(job->Id());
  }
  return job->Finish();
}

uint32_t EmbeddedSpooler::StartDocPrinter(PrinterHandle handle, const DocInfo1& info) {
  const auto opened = Find(handle);
  PrinterInfo2 printer;
  if (!opened || !Running() || !ReadPrinter(*opened, &printer)) return 0;
  const std::string& dataType = !info.dataType.empty()      ? info.dataType
                                : !opened->dataType.empty() ? opened->dataType
                                                            : printer.dataType;
  if (!IsRawDataType(dataType)) return Fail(kErrorInvalidDatatype), 0;
  SpoolerJob::Start start;
  if (!JobTarget(info, printer, &start.targetHostPath)) return 0;
  start.printerName = printer.printerName;
  start.driverName = printer.driverName;
  start.document = info.docName;
  start.dataType = kDataTypeRaw;
  start.replaceTarget = !info.outputFile.empty();
  std::lock_guard<std::mutex> lock(mutex_);
  if (opened->job) return Fail(kErrorInvalidPrinterState), 0;
  start.id = nextJobId_++;
  opened->job = std::make_shared<SpoolerJob>(std::move(start));
  jobs_.emplace(opened->job->Id(), opened->job);
  return opened->job->Id();
}

bool EmbeddedSpooler::WritePrinter(PrinterHandle handle, const void* data, uint32_t count,
                                   uint32_t* written) {
  *written = 0;
  const auto job = RunningJob(handle);
  if (!job || !job->Write(data, count)) return false;
  *written = count;
  return true;
}

bool EmbeddedSpooler::EndDocPrinter(PrinterHandle handle) {
  if (!Find(handle) || !Running()) return false;
  return EndJob(handle);
}

bool EmbeddedSpooler::AbortPrinter(PrinterHandle handle) {
  if (!Find(handle) || !Running()) return false;
  EndJob(handle);
  return true;
}

bool EmbeddedSpooler::GetJob(PrinterHandle handle, uint32_t jobId, uint32_t bufferSize,
                             uint32_t* needed, JobInfo2* info) {
  *needed = 0;
  const auto opened = Find(handle);
  if (!opened || !Running()) return false;
  std::shared_ptr<SpoolerJob> job;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    const auto found = jobs_.find(jobId);
    if (found != jobs_.end()) job = found->second;
  }
  if (!job || !EqualsNoCase(job->PrinterName(), opened->printerName)) {
    return Fail(kErrorInvalidParameter);
  }
  JobInfo2 record = job->Record();
  *needed = NeededBytes(record);
  if (*needed > bufferSize) return Fail(kErrorInsufficientBuffer);
  *info = std::move(record);
  return true;
}

bool EmbeddedSpooler::SetJob(PrinterHandle handle, uint32_t jobId, uint32_t command) {
  const auto opened = Find(handle);
  if (!opened || !Running()) return false;
  std::shared_ptr<SpoolerJob> job;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    const auto found = jobs_.find(jobId);
    if (found == jobs_.end() || !EqualsNoCase(found->second->PrinterName(), opened->printerName)) {
      return Fail(kErrorInvalidParameter);
    }
    job = found->second;
    if (command == kJobControlCancel || command == kJobControlDelete) jobs_.erase(found);
  }
  switch (command) {
    case kJobControlCancel:
    case kJobControlDelete:
      job->Cancel();
      return true;
    case kJobControlPause:
    case kJobControlResume:
      job->SetPaused(command == kJobControlPause);
      return true;
    default:
      return Fail(kErrorInvalidParameter);
  }
}

}  // namespace platform
