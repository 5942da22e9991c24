/*
 * Carries one raw job from StartDocPrinter to its end. Begin picks one of three paths: write
 * straight into a file that the job replaces; write straight to the port when this process takes
 * the printer's lock and no job is queued for it; or write to a spool file and add a record to the
 * queue kept in the queue folder, which the holder of a printer lock works through by
 * CarryQueueOn. The calls run as Begin, any number of Write, then Finish or Cancel, with Record,
 * SetPaused and Waiting allowed at any time. Every member state is guarded by mutex_.
 */
#include "platform/spooler/SpoolerJob.h"

#include <unistd.h>

#include <cstdlib>
#include <ctime>

#include "platform/ErrorCodes.h"
#include "platform/LastError.h"
#include "platform/services/SpoolerServiceState.h"
#include "platform/spooler/SpoolRecords.h"

namespace platform {

namespace {

SystemTime Now() {
  timespec now;
  ::clock_gettime(CLOCK_REALTIME, &now);
  return UtcSystemTime(now.tv_sec, static_cast<uint16_t>(now.tv_nsec / 1000000));
}

std::string UserName() {
  const char* user = std::getenv("USER");
  return user != nullptr ? user : "";
}

std::string MachineName() {
  char host[256] = {};
  ::gethostname(host, sizeof host - 1);
  return std::string("\\\\") + host;
}

}  // namespace

SpoolerJob::SpoolerJob(Start start)
    : start_(std::move(start)), started_(std::chrono::steady_clock::now()), submitted_(Now()) {}

SpoolerJob::~SpoolerJob() = default;

bool SpoolerJob::Begin() {
  std::lock_guard<std::mutex> lock(mutex_);
  if (start_.replaceTarget) {
    output_ = std::make_unique<PortOutput>(start_.targetHostPath, true);
    return output_->Open();
  }
  printer_ = PrinterLock::TryTake(start_.queueFolder, start_.printerName);
  // Writing to the port directly is only allowed when no queued job is ahead; otherwise the job
  // joins the queue behind them.
  if (printer_ && !HasQueuedJobs(start_.queueFolder, start_.printerName)) {
    output_ = std::make_unique<PortOutput>(start_.targetHostPath, false);
    if (output_->Open()) return true;
    // The printer lock is given up when the port cannot be opened, so other jobs are not blocked
    // by a failed one.
    printer_.reset();
    return false;
  }
  QueuedJob job;
  job.id = start_.id;
  job.printerName = start_.printerName;
  job.document = start_.document;
  job.driverName = start_.driverName;
  job.targetHostPath = start_.targetHostPath;
  job.owner = ::getpid();
  job.state = kJobSpooling;
  const std::string spoolFile = SpoolFilePath(start_.queueFolder, start_.id);
  output_ = std::make_unique<PortOutput>(spoolFile, true);
  if (!output_->Open() || !AddQueuedJob(start_.queueFolder, job)) {
    // The error is kept before the cleanup, so the number reported is that of the step that
    // failed.
    const uint32_t error = GetLastError();
    ::unlink(spoolFile.c_str());
    printer_.reset();
    return Fail(error);
  }
  queued_ = true;
  status_ = kJobStatusSpooling;
  // The printer was free with jobs waiting ahead of this one: they go on first.
  if (printer_) CarryQueueOn(start_.queueFolder, start_.printerName, std::move(printer_));
  return true;
}

bool SpoolerJob::PassOn(size_t coming) {
  // Writes that still fit in the port buffer together with what is pending succeed even while the
  // service is stopped; the service is checked only when bytes would be passed on.
  if (output_->Pending() + coming < PortOutput::kPortBufferSize) return true;
  return service_.Running() || Fail(kRpcServerUnavailable);
}

bool SpoolerJob::Write(const void* data, uint32_t count) {
  std::lock_guard<std::mutex> lock(mutex_);
  // A cancelled or finished job refuses further data with 63.
  if (over_) return Fail(kErrorPrintCancelled);
  if (!PassOn(count) || !output_->Write(data, count)) {
    // A failed write sets the error bit and does not count the bytes in size_.
    status_ |= kJobStatusError;
    return false;
  }
  size_ += count;
  return true;
}

// When other jobs were queued while this one held the port, the lock passes on so they print;
// otherwise it is released.
void SpoolerJob::HandPrinterOn() {
  if (!printer_) return;
  if (HasQueuedJobs(start_.queueFolder, start_.printerName)) {
    CarryQueueOn(start_.queueFolder, start_.printerName, std::move(printer_));
  } else {
    printer_.reset();
  }
}

void SpoolerJob::LeaveQueue() {
  RemoveQueuedJob(start_.queueFolder, start_.id);
  TryCarryQueueOn(start_.queueFolder, start_.printerName);
}

bool SpoolerJob::Finish() {
  std::lock_guard<std::mutex> lock(mutex_);
  // A second Finish, or a Finish after Cancel, does nothing and succeeds.
  if (over_) return true;
  over_ = true;
  const bool passedOn = output_->Close();
  if (!queued_) {
    HandPrinterOn();
    return passedOn;
  }
  // A spool file that could not be completed is withdrawn from the queue.
  if (!passedOn) {
    LeaveQueue();
    return false;
  }
  // A job cancelled while it was written has left the queue already.
  if (!SetQueuedJobState(start_.queueFolder, start_.id, kJobReady, size_)) return true;
  // From here the job waits in the queue, and Record follows its queue record instead of local
  // state.
  waiting_ = true;
  TryCarryQueueOn(start_.queueFolder, start_.printerName);
  return true;
}

void SpoolerJob::Cancel() {
  std::lock_guard<std::mutex> lock(mutex_);
  // A job waiting in the queue is withdrawn before it prints; its output was closed by Finish
  // already.
  if (waiting_) {
    waiting_ = false;
    LeaveQueue();
    return;
  }
  if (over_) return;
  over_ = true;
  // Without an output there is nothing to close or hand on.
  if (!output_) return;
  output_->Close();
  if (queued_) {
    LeaveQueue();
  } else {
    HandPrinterOn();
  }
}

void SpoolerJob::SetPaused(bool paused) {
  std::lock_guard<std::mutex> lock(mutex_);
  status_ = paused ? (status_ | kJobStatusPaused) : (status_ & ~kJobStatusPaused);
  // Only a waiting job has a queue record whose paused flag the carrier honours.
  if (waiting_) SetQueuedJobPaused(start_.queueFolder, start_.id, paused);
}

bool SpoolerJob::Waiting() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return waiting_;
}

std::optional<JobInfo2> SpoolerJob::Record() {
  std::lock_guard<std::mutex> lock(mutex_);
  // Once the job has been seen printed or failed, every later call returns no record.
  if (left_) return std::nullopt;
  JobInfo2 info;
  info.jobId = start_.id;
  info.printerName = start_.printerName;
  info.machineName = MachineName();
  info.userName = UserName();
  info.document = start_.document;
  info.dataType = start_.dataType;
  info.printProcessor = kPrintProcessorWinPrint;
  info.driverName = start_.driverName;
  info.status = status_;
  info.priority = 1;
  info.position = 1;
  // Sizes above 4 GiB are reported as UINT32_MAX.
  info.size = static_cast<uint32_t>(std::min<uint64_t>(size_, UINT32_MAX));
  info.submitted = submitted_;
  info.time = static_cast<uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                        std::chrono::steady_clock::now() - started_)
                                        .count());
  if (!waiting_) return info;
  const std::optional<QueuedJob> queued = FindQueuedJob(start_.queueFolder, start_.id);
  if (!queued) {
    left_ = true;  // printed: it has left the queue
    return std::nullopt;
  }
  const JobInfo2 waiting = QueuedJobRecord(*queued);
  info.status = waiting.status;
  info.size = waiting.size;
  // A failed job is reported once with its failure status, then its queue record is removed.
  if (queued->state == kJobFailed) {
    left_ = true;  // reported once
    RemoveQueuedJob(start_.queueFolder, start_.id);
  } else {
    // The carrier's process may have ended: whoever follows the job carries the queue on.
    TryCarryQueueOn(start_.queueFolder, start_.printerName);
  }
  return info;
}

}  // namespace platform
