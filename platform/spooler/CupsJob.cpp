/*
 * Streams one raw print job to the scheduler. Start sends Create-Job on a short-lived control
 * connection, then opens the document on the job's own connection. Write gathers bytes into
 * pending_ and sends them in blocks, and Finish flushes the rest and closes the document. The
 * mutex guards only the flags and the byte count. BeginSending and EndSending hand the connection
 * and pending_ to one thread at a time and release the lock around every scheduler call, so Cancel
 * and MarkCancelled never wait on a stalled write.
 */
#include "platform/spooler/CupsJob.h"

#include <cstring>

#include "platform/CodePage.h"
#include "platform/ErrorCodes.h"
#include "platform/LastError.h"
#include "platform/spooler/CupsJobRecord.h"

namespace platform {

namespace {

// A write within a second of the last check skips the Get-Job-Attributes request, so streaming
// costs at most one extra request per second.
constexpr auto kStateCheckInterval = std::chrono::seconds(1);

}  // namespace

// Uses a connection of its own, so the sending thread can call it without disturbing the open
// document. A missing job-state reads as 0, which is neither ended state, so an unreadable answer
// counts as not cancelled.
bool CupsJobCancelled(uint32_t id) {
  CupsConnection connection;
  ipp_t* request = NewJobRequest(IPP_OP_GET_JOB_ATTRIBUTES, id);
  cups::ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", nullptr,
                     "job-state");
  IppMessage response = connection.Do(request, "/jobs/");
  if (response == nullptr) return false;
  ipp_attribute_t* state = cups::ippFindAttribute(response.get(), "job-state", IPP_TAG_ENUM);
  const auto value =
      static_cast<ipp_jstate_t>(state != nullptr ? cups::ippGetInteger(state, 0) : 0);
  return value == IPP_JSTATE_CANCELED || value == IPP_JSTATE_ABORTED;
}

bool CancelCupsJob(uint32_t id) {
  CupsConnection connection;
  IppMessage response = connection.Do(NewJobRequest(IPP_OP_CANCEL_JOB, id), "/jobs/");
  // The request names a job, not a printer, so a no-such-printer answer is reported as the invalid
  // parameter a missing job gets.
  if (response == nullptr && GetLastError() == kErrorInvalidPrinterName) {
    return Fail(kErrorInvalidParameter);  // no such job
  }
  return response != nullptr;
}

// lastCheck_ starts now, so the first state poll comes only after a second of writing. Gather
// inserts only while the total stays below kCupsBlockSize, so this reservation is never outgrown.
CupsJob::CupsJob(std::string queue, uint32_t id)
    : queue_(std::move(queue)), id_(id), lastCheck_(std::chrono::steady_clock::now()) {
  pending_.reserve(kCupsBlockSize);
}

// Finish clears open_ once the last pending bytes are sent, so a job that reached its close is
// left alone here and one abandoned mid-stream is cancelled.
CupsJob::~CupsJob() {
  if (open_ && !cancelled_) CancelCupsJob(id_);
}

std::unique_ptr<CupsJob> CupsJob::Start(const std::string& queue, const std::string& document) {
  const std::string name = Cp932ToUtf8(document);
  uint32_t id = 0;
  {
    CupsConnection control;
    ipp_t* request = NewRequest(IPP_OP_CREATE_JOB, queue);
    cups::ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "job-name", nullptr,
                       name.empty() ? "Untitled" : name.c_str());
    IppMessage response = control.Do(request, ("/printers/" + queue).c_str());
    if (response == nullptr) return nullptr;
    ipp_attribute_t* jobId = cups::ippFindAttribute(response.get(), "job-id", IPP_TAG_INTEGER);
    // Fail returns false and the comma operator then yields nullptr.
    if (jobId == nullptr) return Fail(kRpcServerUnavailable), nullptr;
    id = static_cast<uint32_t>(cups::ippGetInteger(jobId, 0));
  }
  std::unique_ptr<CupsJob> job(new CupsJob(queue, id));
  if (!job->connection_.Valid()) return nullptr;  // the destructor cancels nothing: not open
  // last_document 1 makes this one document the whole job; only HTTP continue means the scheduler
  // awaits the body, and any other answer cancels the created job.
  const http_status_t status = cups::cupsStartDocument(job->connection_.Http(), queue.c_str(), id,
                                                       name.c_str(), CUPS_FORMAT_RAW, 1);
  if (status != HTTP_STATUS_CONTINUE) {
    CancelCupsJob(id);
    return Fail(kRpcServerUnavailable), nullptr;
  }
  job->open_ = true;
  return job;
}

uint64_t CupsJob::Bytes() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return bytes_;
}

// cancelled_ is tested before failed_, so a cancelled job reports 63 even when a write also
// failed. On failure the lock stays held and the caller's unique_lock releases it.
bool CupsJob::BeginSending(std::unique_lock<std::mutex>& lock) {
  senderDone_.wait(lock, [this] { return !sending_; });
  if (cancelled_) return Fail(kErrorPrintCancelled);
  if (failed_ || !open_) return Fail(kRpcServerUnavailable);
  sending_ = true;
  lock.unlock();
  return true;
}

// The bytes may already be out, but a cancel that arrived meanwhile still makes the call fail with
// 63.
bool CupsJob::EndSending(std::unique_lock<std::mutex>& lock, bool sent) {
  lock.lock();
  sending_ = false;
  senderDone_.notify_all();
  if (cancelled_) {
    pending_.clear();
    return Fail(kErrorPrintCancelled);
  }
  return sent;
}

// Runs without the lock; lastCheck_ is touched only by the thread that owns the connection.
bool CupsJob::StillWanted() {
  const auto now = std::chrono::steady_clock::now();
  if (now - lastCheck_ < kStateCheckInterval) return true;
  lastCheck_ = now;
  if (CupsJobCancelled(id_)) MarkCancelled();
  std::lock_guard<std::mutex> lock(mutex_);
  return !cancelled_ || Fail(kErrorPrintCancelled);
}

void CupsJob::MarkFailed() {
  std::lock_guard<std::mutex> lock(mutex_);
  failed_ = true;
}

bool CupsJob::SendBlock(const char* data, size_t count) {
  if (!StillWanted()) return false;
  const http_status_t status = cups::cupsWriteRequestData(connection_.Http(), data, count);
  // failed_ makes every later BeginSending fail with 1722.
  if (status != HTTP_STATUS_CONTINUE || connection_.Broken()) {
    MarkFailed();
    return Fail(kRpcServerUnavailable);
  }
  return true;
}

bool CupsJob::SendPending() {
  if (pending_.empty()) return true;
  const bool sent = SendBlock(pending_.data(), pending_.size());
  // Cleared even on failure, since the job is failed then anyway.
  pending_.clear();
  return sent;
}

// Example with 65536-byte blocks: 127 writes of 512 leave 65024 pending; the 128th reaches 65536,
// so the 65024 go out and the new 512 are kept. A 70000-byte write sends what is pending, then
// itself.
bool CupsJob::Gather(const char* bytes, uint32_t count) {
  if (pending_.size() + count >= kCupsBlockSize) {
    if (!SendPending()) return false;
    if (count >= kCupsBlockSize) return SendBlock(bytes, count);
  }
  pending_.insert(pending_.end(), bytes, bytes + count);
  return true;
}

bool CupsJob::SendEnd() {
  const ipp_status_t status = cups::cupsFinishDocument(connection_.Http(), queue_.c_str());
  // Statuses above IPP_STATUS_OK_EVENTS_COMPLETE are refusals; one that maps to 87 is reported as
  // 1722, while others such as 5 or 1796 pass through.
  if (status > IPP_STATUS_OK_EVENTS_COMPLETE || connection_.Broken()) {
    MarkFailed();
    const uint32_t error = ErrorFromIppStatus(status);
    return Fail(error == kErrorInvalidParameter ? kRpcServerUnavailable : error);
  }
  // Read once after closing, because a cancel from outside during the stream is not reported by
  // the writes.
  if (CupsJobCancelled(id_)) {
    MarkCancelled();
    return Fail(kErrorPrintCancelled);
  }
  return true;
}

bool CupsJob::Write(const void* data, uint32_t count) {
  std::unique_lock<std::mutex> lock(mutex_);
  if (!BeginSending(lock)) return false;
  const bool sent = Gather(static_cast<const char*>(data), count);
  const bool ended = EndSending(lock, sent);
  // Counted under the lock EndSending took back, whenever the bytes were accepted, even if a
  // cancel then failed the call.
  if (sent) bytes_ += count;
  return ended;
}

bool CupsJob::Finish() {
  std::unique_lock<std::mutex> lock(mutex_);
  if (!BeginSending(lock)) return false;
  // open_ stays true here, so the destructor cancels the unfinished job.
  if (!SendPending()) return EndSending(lock, false);
  lock.lock();
  // From here BeginSending fails with 1722 and the destructor cancels nothing.
  open_ = false;
  const bool empty = bytes_ == 0;
  lock.unlock();
  if (empty) {
    // A scheduler takes no empty document; a job without bytes has nothing to print.
    CancelCupsJob(id_);
    return EndSending(lock, true);
  }
  return EndSending(lock, SendEnd());
}

// Only the first call sends Cancel-Job; the flag is set before the request so a concurrent
// EndSending already fails with 63, and the request runs outside the lock.
void CupsJob::Cancel() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (cancelled_) return;
    cancelled_ = true;
  }
  CancelCupsJob(id_);
}

// Sets the flag only: the scheduler has already ended the job, so no request is sent.
void CupsJob::MarkCancelled() {
  std::lock_guard<std::mutex> lock(mutex_);
  cancelled_ = true;
}

}  // namespace platform
