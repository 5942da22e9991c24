#include "platform/spooler/SpoolerJob.h"

#include <unistd.h>

#include <cstdlib>
#include <ctime>

#include "platform/ErrorCodes.h"
#include "platform/LastError.h"
#include "platform/services/SpoolerServiceState.h"

namespace platform {

namespace {

SystemTime Now() {
  timespec now;
  ::clock_gettime(CLOCK_REALTIME, &now);
  std::tm utc;
  ::gmtime_r(&now.tv_sec, &utc);
  SystemTime time;
  time.year = static_cast<uint16_t>(utc.tm_year + 1900);
  time.month = static_cast<uint16_t>(utc.tm_mon + 1);
  time.dayOfWeek = static_cast<uint16_t>(utc.tm_wday);
  time.day = static_cast<uint16_t>(utc.tm_mday);
  time.hour = static_cast<uint16_t>(utc.tm_hour);
  time.minute = static_cast<uint16_t>(utc.tm_min);
  time.second = static_cast<uint16_t>(utc.tm_sec);
  time.milliseconds = static_cast<uint16_t>(now.tv_nsec / 1000000);
  return time;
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
    : start_(std::move(start)),
      started_(std::chrono::steady_clock::now()),
      submitted_(Now()),
      output_(start_.targetHostPath, start_.replaceTarget) {}

bool SpoolerJob::PassOn(size_t coming) {
  if (output_.Pending() + coming < PortOutput::kPortBufferSize) return true;
  return SpoolerServiceRunning() || Fail(kRpcServerUnavailable);
}

bool SpoolerJob::Write(const void* data, uint32_t count) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (over_) return Fail(kErrorPrintCancelled);
  if (!PassOn(count) || !output_.Write(data, count)) {
    status_ |= kJobStatusError;
    return false;
  }
  size_ += count;
  return true;
}

bool SpoolerJob::Finish() {
  std::lock_guard<std::mutex> lock(mutex_);
  if (over_) return true;
  over_ = true;
  return output_.Close();
}

void SpoolerJob::Cancel() {
  std::lock_guard<std::mutex> lock(mutex_);
  if (over_) return;
  over_ = true;
  output_.Close();
}

void SpoolerJob::SetPaused(bool paused) {
  std::lock_guard<std::mutex> lock(mutex_);
  status_ = paused ? (status_ | kJobStatusPaused) : (status_ & ~kJobStatusPaused);
}

JobInfo2 SpoolerJob::Record() const {
  std::lock_guard<std::mutex> lock(mutex_);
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
  info.size = static_cast<uint32_t>(std::min<uint64_t>(size_, UINT32_MAX));
  info.submitted = submitted_;
  info.time = static_cast<uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                        std::chrono::steady_clock::now() - started_)
                                        .count());
  return info;
}

}  // namespace platform
