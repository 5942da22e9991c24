/*
 * Builds a job file from the package's data and sends it raw to a printer through the spooler,
 * then follows the queued job until it is printed, leaves the queue or is cancelled. Execute takes
 * a temporary job file and reads its inputs in one Synchronize call. Download then builds the job,
 * optionally wrapped in a prologue, a length command and a closing command, opens the printer,
 * spools the job in blocks and polls it. Progress and status reach the dialog and host only
 * through Synchronize, and shownPosition_ keeps a repeated position from being posted twice.
 */
#include "updater/Prnthred.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/CodePage.h"
#include "platform/ErrorCodes.h"
#include "platform/LastError.h"
#include "platform/System.h"
#include "platform/SystemRoot.h"
#include "platform/spooler/Spooler.h"

namespace {

// Bytes per WritePrinter call; a read shorter than this ends the spooling loop.
constexpr size_t kBlockSize = 512;
constexpr uint32_t kPollMilliseconds = 1000;
// Size offered to the first GetJob call, which also reports the size the record really needs.
constexpr uint32_t kFirstJobQuerySize = 104;
constexpr char kEndOfDescriptor = 0x1A;

// ESC 01, "@EJL", then select and enter ESC/P, then ESC "z" D0 81.
constexpr char kPrologue[] =
    "\x1B\x01@EJL\r\n"
    "@EJL SE LA = ESC/P\r\n"
    "@EJL EN LA = ESC/P\r\n"
    "\x1Bz\xD0\x81";
// sizeof counts the terminating NUL, hence the minus one; the assertion pins the byte count that
// the escapes and lines add up to.
constexpr size_t kPrologueSize = sizeof kPrologue - 1;
static_assert(kPrologueSize == 52);

// Converted to CP932 once, on first use, and used as the spooler's document name.
const std::string& DocumentName() {
  static const std::string name = platform::Utf8ToCp932("ﾌｧｰﾑｳｪｱﾀﾞｳﾝﾛｰﾄﾞﾃﾞｰﾀ");
  return name;
}

class FileDescriptor {
 public:
  explicit FileDescriptor(int fd) : fd_(fd) {}
  ~FileDescriptor() { Close(); }
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  int Get() const { return fd_; }
  bool Valid() const { return fd_ >= 0; }
  // Resetting to -1 lets Download close the job early without the destructor closing the
  // descriptor a second time.
  void Close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }

 private:
  int fd_;
};

// Retries after EINTR, and treats a zero-byte write as a failure so the loop cannot spin forever.
bool WriteAll(int fd, const void* data, size_t size) {
  const char* bytes = static_cast<const char*>(data);
  while (size > 0) {
    const ssize_t n = ::write(fd, bytes, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    bytes += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

// Reads up to `size` bytes, fewer only at the end of the file; -1 on an error.
ssize_t ReadFull(int fd, void* data, size_t size) {
  char* bytes = static_cast<char*>(data);
  size_t done = 0;
  while (done < size) {
    const ssize_t n = ::read(fd, bytes + done, size - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return -1;
    if (n == 0) break;
    done += static_cast<size_t>(n);
  }
  return static_cast<ssize_t>(done);
}

// Hands out a file in blocks while reading it in large pieces.
class BlockReader {
 public:
  explicit BlockReader(int fd) : fd_(fd), buffer_(65536) {}
  // Up to `size` bytes, fewer only at the end of the file; -1 on an error.
  ssize_t Read(char* data, size_t size) {
    size_t done = 0;
    while (done < size) {
      // Refills the 64 KiB buffer only once every buffered byte has been handed out; start_ and
      // end_ bound the unread part.
      if (start_ == end_) {
        const ssize_t n = ReadFull(fd_, buffer_.data(), buffer_.size());
        if (n < 0) return -1;
        if (n == 0) break;
        start_ = 0;
        end_ = static_cast<size_t>(n);
      }
      const size_t take = std::min(size - done, end_ - start_);
      std::memcpy(data + done, buffer_.data() + start_, take);
      start_ += take;
      done += take;
    }
    return static_cast<ssize_t>(done);
  }

 private:
  int fd_;
  std::vector<char> buffer_;
  size_t start_ = 0;
  size_t end_ = 0;
};

// The number of bytes up to and including the first 0x1A; the whole file when it has none.
bool DescriptorLength(int fd, uint64_t* length) {
  std::vector<char> buffer(65536);
  uint64_t offset = 0;
  for (;;) {
    const ssize_t n = ReadFull(fd, buffer.data(), buffer.size());
    if (n < 0) return false;
    if (const void* mark = std::memchr(buffer.data(), kEndOfDescriptor, static_cast<size_t>(n))) {
      *length = offset + static_cast<uint64_t>(static_cast<const char*>(mark) - buffer.data()) + 1;
      return true;
    }
    offset += static_cast<uint64_t>(n);
    if (static_cast<size_t>(n) < buffer.size()) break;
  }
  *length = offset;
  return true;
}

// copy_file_range with null offsets moves both file offsets, so the buffered loop carries on where
// the kernel copy stopped. The fallback fails unless each chunk can be read in full.
bool CopyBytes(int from, int to, uint64_t count) {
  // In the kernel where it can; through a buffer where it cannot (another file system, say).
  while (count > 0) {
    const ssize_t n = ::copy_file_range(from, nullptr, to, nullptr, static_cast<size_t>(count), 0);
    if (n <= 0) break;
    count -= static_cast<uint64_t>(n);
  }
  std::vector<char> buffer(count > 0 ? (1 << 20) : 0);
  while (count > 0) {
    const size_t chunk = count < buffer.size() ? static_cast<size_t>(count) : buffer.size();
    const ssize_t n = ReadFull(from, buffer.data(), chunk);
    if (n != static_cast<ssize_t>(chunk) || !WriteAll(to, buffer.data(), chunk)) return false;
    count -= chunk;
  }
  return true;
}

// The data bytes a job carries: the file less its descriptor when one is skipped.
bool DataLength(int fd, bool skipDescriptor, uint64_t* count, uint64_t* skipped) {
  struct stat info;
  if (::fstat(fd, &info) != 0) return false;
  *skipped = 0;
  if (skipDescriptor && !DescriptorLength(fd, skipped)) return false;
  *count = static_cast<uint64_t>(info.st_size) - *skipped;
  return true;
}

int Percentage(uint64_t part, uint64_t total) {
  // part * 100 / total rounded down, so 512 of 2048 gives 25; a zero total gives 0.
  return total == 0 ? 0 : static_cast<int>(part * 100 / total);
}

}  // namespace

// Returns the job file's size, or 0 on any failure. The job file must already exist, because no
// O_CREAT is given. For example, wrapping 1000 data bytes gives 52 + 11 + 1000 + 7 = 1070.
uint32_t TPrintAbortDlg::BuildJobFile(const std::string& jobFileName,
                                      const std::string& dataFileName, bool skipDescriptor,
                                      bool wrap, bool initializeMemory) {
  if (jobFileName.empty() || dataFileName.empty()) return 0;
  FileDescriptor job(
      ::open(platform::HostPath(jobFileName).c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC));
  FileDescriptor data(::open(platform::HostPath(dataFileName).c_str(), O_RDONLY | O_CLOEXEC));
  if (!job.Valid() || !data.Valid()) return 0;

  uint64_t count = 0;
  uint64_t skipped = 0;
  if (!DataLength(data.Get(), skipDescriptor, &count, &skipped)) return 0;
  if (wrap && count > kMaxWrappedDataLength) return 0;  // the length would not fit the command
  // Moves past the descriptor, or back to the start, after DataLength's scan has moved the offset.
  if (::lseek(data.Get(), static_cast<off_t>(skipped), SEEK_SET) < 0) return 0;

  if (wrap) {
    char length[16];
    // For example, 1234 bytes give "Uf00001234*": two letters, eight digits and '*', which makes
    // the 11 bytes written while the count has at most eight digits.
    std::snprintf(length, sizeof length, "Uf%08" PRIu64 "*", count);
    if (!WriteAll(job.Get(), kPrologue, kPrologueSize) || !WriteAll(job.Get(), length, 11))
      return 0;
  }
  if (!CopyBytes(data.Get(), job.Get(), count)) return 0;
  if (wrap) {
    const char closing[] = {'U', 'g', ',', '1', ',', initializeMemory ? '1' : '0', '*'};
    if (!WriteAll(job.Get(), closing, sizeof closing)) return 0;
  }
  struct stat info;
  if (::fstat(job.Get(), &info) != 0) return 0;
  return static_cast<uint32_t>(info.st_size);
}

// Deletes the job file whatever the outcome, and only then reports the status.
void TPrintAbortDlg::Execute() {
  platform::System& system = platform::system();
  std::string jobFile;
  if (system.GetTempFileName(system.GetTempPath(), "dwn", 0, &jobFile) == 0) {
    Finish(kStatusTempFileFailed, false);
    return;
  }
  const Inputs inputs = ReadInputs();
  bool closeDialog = false;
  const uint16_t status = Download(inputs, jobFile, &closeDialog);
  system.DeleteFile(jobFile);
  Finish(status, closeDialog);
}

TPrintAbortDlg::Inputs TPrintAbortDlg::ReadInputs() {
  Inputs inputs;
  // Reads every value the worker needs from the host and the document in a single synchronized
  // call, so the later steps touch no host state.
  Synchronize([&] {
    const TMyDocumentFile& document = host_.Document();
    inputs.printerName = host_.PrinterName();
    inputs.wrap =
        host_.PrinterTakesCommand() && host_.CommandEnabled() && document.EnableCommand != 0;
    inputs.initializeMemory = host_.InitializeMemory();
    inputs.skipDescriptor = document.DataHasDescriptor != 0;
    inputs.dataFileName = document.DataFileName;
  });
  return inputs;
}

uint16_t TPrintAbortDlg::Download(const Inputs& inputs, const std::string& jobFile,
                                  bool* closeDialog) {
  // Checked before any job file is built, so an oversized package is reported as too large rather
  // than as a temporary file failure.
  if (inputs.wrap && !inputs.dataFileName.empty()) {
    FileDescriptor data(::open(platform::HostPath(inputs.dataFileName).c_str(), O_RDONLY));
    uint64_t count = 0;
    uint64_t skipped = 0;
    if (data.Valid() && DataLength(data.Get(), inputs.skipDescriptor, &count, &skipped) &&
        count > kMaxWrappedDataLength) {
      return kStatusTooLarge;
    }
  }
  const uint32_t size = BuildJobFile(jobFile, inputs.dataFileName, inputs.skipDescriptor,
                                     inputs.wrap, inputs.initializeMemory);
  if (size == 0) return kStatusTempFileFailed;
  FileDescriptor job(::open(platform::HostPath(jobFile).c_str(), O_RDONLY | O_CLOEXEC));
  if (!job.Valid()) return kStatusOpenFailed;

  platform::Spooler& spooler = platform::spooler();
  platform::PrinterHandle printer = 0;
  if (!spooler.OpenPrinter(inputs.printerName, &printer, nullptr)) return kStatusPrinterOpenFailed;
  platform::DocInfo1 document;
  document.docName = DocumentName();
  document.dataType = platform::kDataTypeRaw;
  const uint32_t jobId = spooler.StartDocPrinter(printer, document);  // not tested, as before

  *closeDialog = true;
  uint16_t status = Spool(printer, job.Get(), size);
  // Closed before Monitor, which can poll for a long time.
  job.Close();
  if (status == kStatusSuccess) status = Monitor(printer, jobId, size);
  spooler.ClosePrinter(printer);
  return status;
}

uint16_t TPrintAbortDlg::Spool(uintptr_t printer, int jobFile, uint64_t total) {
  platform::Spooler& spooler = platform::spooler();
  Synchronize([this] {
    view_.SetProgressRange(0, 100, 1);
    view_.SetAction(platform::Utf8ToCp932("スプーラに送信中"));
  });
  // -1 matches no percentage, so the first position, 0, is always posted.
  shownPosition_ = -1;
  BlockReader reader(jobFile);
  char block[kBlockSize];
  uint64_t sent = 0;
  for (;;) {
    if (Terminated()) {
      spooler.AbortPrinter(printer);
      return kStatusAborted;
    }
    const ssize_t got = reader.Read(block, kBlockSize);
    const uint32_t count = got > 0 ? static_cast<uint32_t>(got) : 0;
    uint32_t written = 0;
    if (!spooler.WritePrinter(printer, block, count, &written)) {
      spooler.AbortPrinter(printer);
      return kStatusWriteFailed;
    }
    // Posts the share sent before this block. When the job's length is a multiple of 512, the
    // final read returns nothing and a zero-byte write ends the loop.
    ShowPosition(Percentage(sent, total));
    sent += written;
    if (count != kBlockSize) break;
  }
  // Bytes still on their way reach the port when the job ends: a port that refuses them then
  // has failed the job as surely as a refused write.
  if (!spooler.EndDocPrinter(printer)) return kStatusWriteFailed;
  Synchronize([this] {
    view_.SetProgressPosition(100);
    view_.SetProgressRange(0, 100, 1);
    view_.SetProgressPosition(0);
    view_.SetAction(platform::Utf8ToCp932("ダウンロード中"));
  });
  // Matches the position just set to 0, so Monitor's first 0 is not posted again.
  shownPosition_ = 0;
  return kStatusSuccess;
}

uint16_t TPrintAbortDlg::Monitor(uintptr_t printer, uint32_t jobId, uint64_t total) {
  platform::Spooler& spooler = platform::spooler();
  platform::JobInfo2 job;
  uint32_t needed = 0;
  spooler.GetJob(printer, jobId, kFirstJobQuerySize, &needed, &job);
  // The record comes back as an object; only its size is carried, so that the size asked for
  // first is the size every later query offers.
  uint32_t bufferSize = needed > kFirstJobQuerySize ? needed : kFirstJobQuerySize;
  // With the version value's high bit set, progress counts pages printed; otherwise it counts the
  // job's bytes no longer queued.
  const bool pagesCount = (platform::system().GetVersion() & 0x80000000u) != 0;
  for (;;) {
    platform::system().Sleep(kPollMilliseconds);
    if (Terminated()) {
      spooler.SetJob(printer, jobId, platform::kJobControlCancel);
      return kStatusAborted;
    }
    // A failure other than a buffer that has grown is taken to mean the job is no longer in the
    // queue.
    if (!spooler.GetJob(printer, jobId, bufferSize, &needed, &job)) {
      if (platform::GetLastError() == platform::kErrorInsufficientBuffer && needed > bufferSize) {
        bufferSize = needed;  // the record grew: ask again with room for it
        continue;
      }
      ShowPosition(100);  // the job has left the queue
      return kStatusSuccess;
    }
    if ((job.status & (platform::kJobStatusDeleting | platform::kJobStatusPrinted)) ==
        platform::kJobStatusDeleting) {
      return kStatusWriteFailed;  // the job is leaving the queue unprinted
    }
    if ((job.status & platform::kJobStatusPrinted) != 0) {
      // Printed together with any other status bit counts as printed with errors.
      if (job.status != platform::kJobStatusPrinted) return kStatusPrintedWithErrors;
      ShowPosition(100);
      return kStatusSuccess;
    }
    // For example, a total of 2048 with 512 bytes still queued gives 1536 done, which is 75%. The
    // next line clamps a queued size above the total to done = total.
    uint64_t done = pagesCount ? job.pagesPrinted : total - job.size;
    if (!pagesCount && job.size > total) done = total;
    Percent = Percentage(done, total);
    Synchronize([this] { UpdateProgress(); });
    // Recorded here so that ShowPosition does not post the same percentage again.
    shownPosition_ = Percent;
    if (done >= total) {
      ShowPosition(100);
      return kStatusSuccess;
    }
  }
}

void TPrintAbortDlg::UpdateProgress() { view_.SetProgressPosition(Percent); }

void TPrintAbortDlg::ShowPosition(int position) {
  // Skips a position that is already shown, which avoids a Synchronize call on each block or poll.
  if (position == shownPosition_) return;
  shownPosition_ = position;
  Synchronize([this, position] { view_.SetProgressPosition(position); });
}

// Terminate comes before the dialog closes, so a thread that is still running stops as the dialog
// goes.
void TPrintAbortDlg::Finish(uint16_t status, bool closeDialog) {
  Synchronize([this, status] { host_.SetDownloadStatus(status); });
  if (!closeDialog) return;
  Terminate();
  Synchronize([this] { view_.CloseDialog(); });
}
