// Raw jobs of the CUPS spooler and their records.
#include "platform/CodePage.h"
#include "platform/ErrorCodes.h"
#include "platform/LastError.h"
#include "platform/services/SpoolerServiceState.h"
#include "platform/spooler/CupsJobRecord.h"
#include "platform/spooler/CupsQueues.h"
#include "platform/spooler/CupsSpooler.h"
#include "platform/spooler/SpoolRecords.h"

namespace platform {

namespace {

// The same test as in the installation calls: while the service is stopped, each job call fails
// with the RPC-unavailable error.
bool Running() { return SpoolerServiceRunning() || Fail(kRpcServerUnavailable); }

// The job's attributes when it is a job of `queue`; nullptr with 87 otherwise.
IppMessage ReadJobAttributes(uint32_t jobId, const std::string& queue) {
  CupsConnection connection;
  ipp_t* request = NewJobRequest(IPP_OP_GET_JOB_ATTRIBUTES, jobId);
  cups::ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes",
                      kJobRecordAttributeCount, nullptr, kJobRecordAttributes);
  IppMessage response = connection.Do(request, "/jobs/");
  // An invalid-printer-name error from the request is reported as an invalid parameter, the same
  // error as for a job of another queue, so callers cannot tell the two apart.
  if (response == nullptr) {
    if (GetLastError() == kErrorInvalidPrinterName) Fail(kErrorInvalidParameter);
    return nullptr;
  }
  if (!EqualsNoCase(JobQueueName(response.get()), queue)) {
    return Fail(kErrorInvalidParameter), nullptr;
  }
  return response;
}

}  // namespace

bool CupsSpooler::EndJob(PrinterHandle handle, bool finish) {
  // The job is moved out of the handle under the lock, so a second end on the same handle fails
  // with the no-StartDoc error, and it leaves running_ before the lock is released.
  const std::shared_ptr<Handle> opened = Find(handle);
  if (!opened) return false;
  std::shared_ptr<CupsJob> job;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    job = std::move(opened->job);
    if (!job) return Fail(kErrorSplNoStartDoc);
    running_.erase(job->Id());
  }
  // Finishing or cancelling talks to the scheduler and runs without the lock; a cancel counts as
  // ended whatever it gives.
  const bool ended = finish ? job->Finish() : (job->Cancel(), true);
  std::lock_guard<std::mutex> lock(mutex_);
  // The job is recorded as ended even when Finish fails, so GetJob still knows its bytes and
  // SetJob its queue.
  ended_[job->Id()] = EndedJob{job->Queue(), job->Bytes()};
  return ended;
}

uint32_t CupsSpooler::StartDocPrinter(PrinterHandle handle, const DocInfo1& info) {
  const auto opened = Find(handle);
  CupsQueue queue;
  if (!opened || !Running() || !ReadQueue(*opened, &queue)) return 0;
  // The type comes from the document, else from the handle's defaults, else from the queue's
  // recorded type; only raw passes.
  const std::string& dataType = !info.dataType.empty()      ? info.dataType
                                : !opened->dataType.empty() ? opened->dataType
                                                            : queue.info.dataType;
  if (!EqualsNoCase(dataType, kDataTypeRaw)) return Fail(kErrorInvalidDatatype), 0;
  // A scheduler prints to its queues only.
  if (!info.outputFile.empty()) return Fail(kErrorInvalidParameter), 0;
  {
    // Checked before starting, so a handle with a job refuses a second one without making a job at
    // the scheduler; the start itself runs without the lock, and the check is repeated after it.
    std::lock_guard<std::mutex> lock(mutex_);
    if (opened->job) return Fail(kErrorInvalidPrinterState), 0;
  }
  std::shared_ptr<CupsJob> job = CupsJob::Start(opened->queue, info.docName);
  if (!job) return 0;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!opened->job) {
      opened->job = job;
      running_[job->Id()] = job;
      return job->Id();
    }
  }
  job->Cancel();  // another thread started one on the handle meanwhile
  return Fail(kErrorInvalidPrinterState), 0;
}

bool CupsSpooler::WritePrinter(PrinterHandle handle, const void* data, uint32_t count,
                               uint32_t* written) {
  *written = 0;
  const std::shared_ptr<Handle> opened = Find(handle);
  if (!opened) return false;
  std::shared_ptr<CupsJob> job;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // The copy keeps the job alive while it writes, even if EndJob takes it from the handle on
    // another thread.
    job = opened->job;
  }
  if (!job) return Fail(kErrorSplNoStartDoc);
  if (!job->Write(data, count)) return false;
  *written = count;
  return true;
}

bool CupsSpooler::EndDocPrinter(PrinterHandle handle) {
  if (!Find(handle) || !Running()) return false;
  return EndJob(handle, true);
}

bool CupsSpooler::AbortPrinter(PrinterHandle handle) {
  if (!Find(handle) || !Running()) return false;
  // The outcome of ending is not passed on: AbortPrinter returns true once the handle is known and
  // the service runs, also when no job was started.
  EndJob(handle, false);
  return true;
}

bool CupsSpooler::GetJob(PrinterHandle handle, uint32_t jobId, uint32_t bufferSize,
                         uint32_t* needed, JobInfo2* info) {
  *needed = 0;
  const auto opened = Find(handle);
  CupsQueue queue;
  if (!opened || !Running() || !ReadQueue(*opened, &queue)) return false;
  IppMessage attributes = ReadJobAttributes(jobId, opened->queue);
  if (attributes == nullptr) {
    // A deleted queue takes its jobs with it: a job is no more only while its queue still is.
    if (GetLastError() == kErrorInvalidParameter && ReadQueueUuid(opened->queue).empty()) {
      return Fail(kErrorInvalidPrinterName);
    }
    return false;
  }
  // -1 means the bytes are unknown: the job was not started here, or its running object has gone.
  // Otherwise the count comes from the running job or from the ended record.
  int64_t knownBytes = -1;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    const auto running = running_.find(jobId);
    const auto ended = ended_.find(jobId);
    if (running != running_.end()) {
      if (const auto job = running->second.lock()) knownBytes = static_cast<int64_t>(job->Bytes());
    } else if (ended != ended_.end()) {
      knownBytes = static_cast<int64_t>(ended->second.bytes);
    }
  }
  JobInfo2 record = JobRecordFromAttributes(attributes.get(), knownBytes);
  // For a job in error or being deleted, its reasons are kept under the folded queue name,
  // replacing any reasons seen before.
  if ((record.status & (kJobStatusError | kJobStatusDeleting)) != 0) {
    std::lock_guard<std::mutex> lock(mutex_);
    endedReasons_[FoldCase(opened->queue)] = JobStateReasons(attributes.get());
  }
  record.printerName = queue.info.printerName;
  record.driverName = queue.info.driverName;
  *needed = NeededBytes(record);
  // needed is set before the size check, so a caller with a buffer that is too small still learns
  // the size.
  if (*needed > bufferSize) return Fail(kErrorInsufficientBuffer);
  *info = std::move(record);
  return true;
}

bool CupsSpooler::StartedHere(uint32_t jobId, const std::string& queue) {
  std::lock_guard<std::mutex> lock(mutex_);
  const auto running = running_.find(jobId);
  // A running entry whose job has gone counts as not started here; ended_ is then not looked at.
  if (running != running_.end()) {
    const auto job = running->second.lock();
    return job && EqualsNoCase(job->Queue(), queue);
  }
  const auto ended = ended_.find(jobId);
  return ended != ended_.end() && EqualsNoCase(ended->second.queue, queue);
}

bool CupsSpooler::SetJob(PrinterHandle handle, uint32_t jobId, uint32_t command) {
  const auto opened = Find(handle);
  if (!opened || !Running()) return false;
  // A job of another queue is not the handle's to change. Chosen here: a job started here on the
  // handle's queue is changed without asking the scheduler first, so that the cancel of an
  // aborted download is sent at once, also to a scheduler that stalls.
  if (!StartedHere(jobId, opened->queue) && ReadJobAttributes(jobId, opened->queue) == nullptr) {
    return false;
  }
  ipp_op_t operation;
  switch (command) {
    // Cancel and delete both become a cancel; any other command fails with an invalid parameter.
    case kJobControlCancel:
    case kJobControlDelete:
      operation = IPP_OP_CANCEL_JOB;
      break;
    case kJobControlPause:
      operation = IPP_OP_HOLD_JOB;
      break;
    case kJobControlResume:
      operation = IPP_OP_RELEASE_JOB;
      break;
    default:
      return Fail(kErrorInvalidParameter);
  }
  CupsConnection connection;
  if (connection.Do(NewJobRequest(operation, jobId), "/jobs/") == nullptr) {
    // A job that has ended can be neither cancelled nor held.
    return GetLastError() == kErrorInvalidPrinterName ? Fail(kErrorInvalidParameter) : false;
  }
  // After the scheduler accepts a cancel, the running job object is told of it through
  // MarkCancelled.
  if (operation == IPP_OP_CANCEL_JOB) {
    std::lock_guard<std::mutex> lock(mutex_);
    const auto running = running_.find(jobId);
    if (running != running_.end()) {
      if (const auto job = running->second.lock()) job->MarkCancelled();
    }
  }
  return true;
}

}  // namespace platform
