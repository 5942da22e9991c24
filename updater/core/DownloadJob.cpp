/*
 * Builds the job file a download sends from the package's data file. WriteDownloadJob empties the
 * named job file, hands its descriptor to WriteDownloadJobTo, then reads back the job's size.
 * WriteDownloadJobTo measures the data first and only then seeks past the descriptor, because
 * DescriptorLength reads the file from where it stands. Nothing is written for a missing data file
 * or a wrapped job too large for the length command.
 */
#include "updater/core/DownloadJob.h"

#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/HostFile.h"
#include "platform/SystemRoot.h"

namespace updater {

namespace {

constexpr char kEndOfDescriptor = 0x1A;

// The prologue: the job-language entry, the lines that select and enter the printer language,
// then the command that opens the download.
constexpr char kPrologue[] =
    "\x1B\x01@EJL\r\n"
    "@EJL SE LA = ESC/P\r\n"
    "@EJL EN LA = ESC/P\r\n"
    "\x1Bz\xD0\x81";
constexpr size_t kPrologueSize = sizeof kPrologue - 1;
// Ties the prologue's byte count to the size the header publishes for other users of the job
// layout.
static_assert(kPrologueSize == kJobPrologueSize);

// The data bytes a job carries: the file less its descriptor when one is skipped.
bool DataLength(int fd, bool skipDescriptor, uint64_t* count, uint64_t* skipped) {
  // The size is the whole file; the descriptor is then taken off it. Example: a file of 1000 bytes
  // whose first 0x1A is at index 99 gives skipped 100 and count 900.
  uint64_t size = 0;
  if (!platform::FileSize(fd, &size)) return false;
  *skipped = 0;
  if (skipDescriptor && !DescriptorLength(fd, skipped)) return false;
  *count = size - *skipped;
  return true;
}

}  // namespace

bool DescriptorLength(int fd, uint64_t* length) {
  std::vector<char> buffer(65536);
  uint64_t offset = 0;
  for (;;) {
    const ssize_t n = platform::ReadFull(fd, buffer.data(), buffer.size());
    if (n < 0) return false;
    if (const void* mark = std::memchr(buffer.data(), kEndOfDescriptor, static_cast<size_t>(n))) {
      *length = offset + static_cast<uint64_t>(static_cast<const char*>(mark) - buffer.data()) + 1;
      return true;
    }
    offset += static_cast<uint64_t>(n);
    // A short read means the end was reached; a full buffer may be followed by more, so a file of
    // exactly 65536 bytes takes one more read that returns 0.
    if (static_cast<size_t>(n) < buffer.size()) break;
  }
  *length = offset;
  return true;
}

JobFileResult WriteDownloadJobTo(int jobFd, const std::string& dataFileName, bool skipDescriptor,
                                 bool wrap, bool initializeMemory) {
  if (dataFileName.empty()) return JobFileResult::kFailed;
  const platform::HostFile data = platform::OpenForReading(platform::HostPath(dataFileName));
  if (!data.Valid()) return JobFileResult::kFailed;
  uint64_t count = 0;
  uint64_t skipped = 0;
  if (!DataLength(data.Get(), skipDescriptor, &count, &skipped)) return JobFileResult::kFailed;
  // Checked before the seek and before any write, so a kTooLarge job leaves the job file
  // untouched.
  if (wrap && count > kMaxWrappedDataLength) return JobFileResult::kTooLarge;
  if (!platform::SeekTo(data.Get(), skipped)) return JobFileResult::kFailed;
  if (wrap) {
    char length[16];
    // With count at most 99999999 this is always 11 characters, for example "Uf00001234*" for 1234
    // bytes; only those 11 are written, not the terminating NUL.
    std::snprintf(length, sizeof length, "Uf%08" PRIu64 "*", count);
    if (!platform::WriteAll(jobFd, kPrologue, kPrologueSize) ||
        !platform::WriteAll(jobFd, length, kJobLengthCommandSize)) {
      return JobFileResult::kNotWritten;
    }
  }
  // Copies exactly the measured bytes from the position set by the seek above.
  if (!platform::CopyBytes(data.Get(), jobFd, count)) return JobFileResult::kNotWritten;
  if (wrap) {
    // Seven characters with no terminating NUL, sized by the header's constant.
    const char closing[kJobClosingCommandSize] = {
        'U', 'g', ',', '1', ',', initializeMemory ? '1' : '0', '*'};
    if (!platform::WriteAll(jobFd, closing, sizeof closing)) return JobFileResult::kNotWritten;
  }
  return JobFileResult::kWritten;
}

JobFileResult WriteDownloadJob(const std::string& jobFileName, const std::string& dataFileName,
                               bool skipDescriptor, bool wrap, bool initializeMemory,
                               uint32_t* size) {
  *size = 0;
  if (jobFileName.empty()) return JobFileResult::kFailed;
  const platform::HostFile job =
      platform::OpenEmptiedForWriting(platform::HostPath(jobFileName), platform::IfMissing::kFail);
  if (!job.Valid()) return JobFileResult::kNotWritten;
  const JobFileResult result =
      WriteDownloadJobTo(job.Get(), dataFileName, skipDescriptor, wrap, initializeMemory);
  if (result != JobFileResult::kWritten) return result;
  uint64_t written = 0;
  // The size is read from the written job; an empty job, such as a bare job of empty data, counts
  // as kFailed.
  if (!platform::FileSize(job.Get(), &written) || written == 0) return JobFileResult::kFailed;
  *size = static_cast<uint32_t>(written);
  return JobFileResult::kWritten;
}

}  // namespace updater
