// Raw jobs of the embedded spooler and their records.
#include "platform/CodePage.h"
#include "platform/ErrorCodes.h"
#include "platform/LastError.h"
#include "platform/SystemRoot.h"
#include "platform/services/SpoolerServiceState.h"
#include "platform/spooler/EmbeddedSpooler.h"
#include "platform/spooler/JobQueue.h"
#include "platform/spooler/Ports.h"
#include "platform/spooler/SpoolRecords.h"
#include "platform/spooler/SpoolerChecks.h"

namespace platform {

namespace {

// Used by every public entry point once the handle is found: when the service is stopped, the call
// is refused through Fail(kRpcServerUnavailable) and the callers return their failure value.
bool Running() { return SpoolerServiceRunning() || Fail(kRpcServerUnavailable); }

// Where the job's bytes go: the document's output file, else the printer's (first) port.
bool JobTarget(const DocInfo1& doc, const PrinterInfo2& printer, std::string* hostPath) {
  // An output file named by the document takes precedence over the printer's port, and it is
  // accepted without checking here; opening it is left to Begin.
  if (!doc.outputFile.empty()) {
    *hostPath = HostPath(doc.outputFile);
    return true;
  }
  *hostPath = PortTarget(printer.portName.substr(0, printer.portName.find(',')));
  return !hostPath->empty();
}

}  // namespace

// Leaves the job attached to the handle so that later writes find it. An unknown handle returns
// null without setting an error here; a handle with no started document fails with
// kErrorSplNoStartDoc.
std::shared_ptr<SpoolerJob> EmbeddedSpooler::RunningJob(PrinterHandle handle) {
  const std::shared_ptr<Handle> opened = Find(handle);
  if (!opened) return nullptr;
  std::lock_guard<std::mutex> lock(mutex_);
  if (!opened->job) return Fail(kErrorSplNoStartDoc), nullptr;
  return opened->job;
}

// Detaches the job under the lock, so only one of two concurrent EndDocPrinter or AbortPrinter
// calls receives it, and the handle can start a new document afterwards.
std::shared_ptr<SpoolerJob> EmbeddedSpooler::TakeJob(PrinterHandle handle) {
  const std::shared_ptr<Handle> opened = Find(handle);
  if (!opened) return nullptr;
  std::lock_guard<std::mutex> lock(mutex_);
  if (!opened->job) return Fail(kErrorSplNoStartDoc), nullptr;
  return std::move(opened->job);
}

// After this, GetJob and SetJob by id no longer find the job in this process.
void EmbeddedSpooler::Forget(const SpoolerJob& job) {
  std::lock_guard<std::mutex> lock(mutex_);
  jobs_.erase(job.Id());
}

bool EmbeddedSpooler::EndJob(PrinterHandle handle) {
  const std::shared_ptr<SpoolerJob> job = TakeJob(handle);
  if (!job) return false;
  // The result of Finish is returned even though the job is already off the handle, so a failed
  // end cannot be retried.
  const bool ended = job->Finish();
  // A queued job stays findable while it waits; its record then comes from the queue.
  if (!job->Waiting()) Forget(*job);
  return ended;
}

bool EmbeddedSpooler::CancelJob(PrinterHandle handle) {
  const std::shared_ptr<SpoolerJob> job = TakeJob(handle);
  if (!job) return false;
  // The result of CancelJob is true whenever a job was taken; Cancel itself reports nothing.
  job->Cancel();
  Forget(*job);
  return true;
}

uint32_t EmbeddedSpooler::StartDocPrinter(PrinterHandle handle, const DocInfo1& info) {
  const auto opened = Find(handle);
  PrinterInfo2 printer;
  if (!opened || !Running() || !ReadPrinter(*opened, &printer)) return 0;
  // The document's data type wins, then the handle's, then the printer's; whichever is chosen, the
  // job is recorded as raw.
  const std::string& dataType = !info.dataType.empty()      ? info.dataType
                                : !opened->dataType.empty() ? opened->dataType
                                                            : printer.dataType;
  if (!IsRawDataType(dataType)) return Fail(kErrorInvalidDatatype), 0;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // Checked before an id is drawn and the target is opened, so a second StartDocPrinter on the
    // same handle costs nothing.
    if (opened->job) return Fail(kErrorInvalidPrinterState), 0;
  }
  SpoolerJob::Start start;
  if (!JobTarget(info, printer, &start.targetHostPath)) return 0;
  start.printerName = printer.printerName;
  start.driverName = printer.driverName;
  start.document = info.docName;
  start.dataType = kDataTypeRaw;
  start.replaceTarget = !info.outputFile.empty();
  start.queueFolder = QueueFolder();
  start.id = NewJobId(start.queueFolder);
  // Zero is the failure value of this function and is never handed out as a job id.
  if (start.id == 0) return 0;
  // The job begins to print now: a target that cannot be opened refuses it.
  auto job = std::make_shared<SpoolerJob>(std::move(start));
  // On failure the job is dropped before it is registered, so neither the handle nor jobs_ ever
  // sees it.
  if (!job->Begin()) return 0;
  std::lock_guard<std::mutex> lock(mutex_);
  opened->job = job;
  jobs_.emplace(job->Id(), job);
  return job->Id();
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
  // A stopped service leaves the job on the handle, so EndDocPrinter can be called again once it
  // runs.
  if (!Find(handle) || !Running()) return false;
  return EndJob(handle);
}

bool EmbeddedSpooler::AbortPrinter(PrinterHandle handle) {
  if (!Find(handle) || !Running()) return false;
  // The result is ignored, so a handle without a document still gives true.
  CancelJob(handle);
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
  // This process's own jobs are looked up first; an id not found there may belong to a job another
  // process left waiting in the queue.
  std::optional<JobInfo2> record;
  if (job) {
    record = job->Record();
    if (!record) Forget(*job);  // it has left the queue
  } else if (const auto queued = FindQueuedJob(QueueFolder(), jobId)) {
    record = QueuedJobRecord(*queued);  // a job of another process that waits
  }
  // A job on a different printer is treated like one that does not exist.
  if (!record || !EqualsNoCase(record->printerName, opened->printerName)) {
    return Fail(kErrorInvalidParameter);
  }
  *needed = NeededBytes(*record);
  if (*needed > bufferSize) return Fail(kErrorInsufficientBuffer);
  *info = std::move(*record);
  return true;
}

bool EmbeddedSpooler::SetJob(PrinterHandle handle, uint32_t jobId, uint32_t command) {
  const auto opened = Find(handle);
  if (!opened || !Running()) return false;
  const bool ends = command == kJobControlCancel || command == kJobControlDelete;
  if (!ends && command != kJobControlPause && command != kJobControlResume) {
    return Fail(kErrorInvalidParameter);
  }
  std::shared_ptr<SpoolerJob> job;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    const auto found = jobs_.find(jobId);
    // A job of another printer is not taken here and falls through to the queue search below,
    // which refuses it by the same printer-name test.
    if (found != jobs_.end() && EqualsNoCase(found->second->PrinterName(), opened->printerName)) {
      job = found->second;
      // Removed under the lock, before Cancel runs outside it, so a second cancel of the same id
      // no longer finds this job.
      if (ends) jobs_.erase(found);
    }
  }
  if (job) {
    if (ends) {
      job->Cancel();
    } else {
      job->SetPaused(command == kJobControlPause);
    }
    return true;
  }
  // A job of another process that waits in the queue.
  const std::string folder = QueueFolder();
  const auto queued = FindQueuedJob(folder, jobId);
  if (!queued || !EqualsNoCase(queued->printerName, opened->printerName)) {
    return Fail(kErrorInvalidParameter);
  }
  if (!ends) return SetQueuedJobPaused(folder, jobId, command == kJobControlPause);
  RemoveQueuedJob(folder, jobId);
  // Once the removed job is gone, the jobs queued behind it on that printer may go on.
  TryCarryQueueOn(folder, queued->printerName);
  return true;
}

}  // namespace platform
