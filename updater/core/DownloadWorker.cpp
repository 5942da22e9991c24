#include "updater/core/DownloadWorker.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/CodePage.h"
#include "platform/ErrorCodes.h"
#include "platform/HostFile.h"
#include "platform/LastError.h"
#include "platform/System.h"
#include "platform/SystemRoot.h"
#include "platform/spooler/Spooler.h"

namespace {

constexpr size_t kBlockSize = 512;
constexpr size_t kPieceSize = 65536;  // read from the job file at a time
static_assert(kPieceSize % kBlockSize == 0);
constexpr uint32_t kPollMilliseconds = 1000;
constexpr uint32_t kFirstJobQuerySize = 104;
constexpr char kEndOfDescriptor = 0x1A;

// The prologue: the job-language entry, the lines that select and enter the printer language,
// then the command that opens the download.
constexpr char kPrologue[] =
    "\x1B\x01@EJL\r\n"
    "@EJL SE LA = ESC/P\r\n"
    "@EJL EN LA = ESC/P\r\n"
    "\x1Bz\xD0\x81";
constexpr size_t kPrologueSize = sizeof kPrologue - 1;
static_assert(kPrologueSize == 52);

const std::string& DocumentName() {
  static const std::string name = platform::Utf8ToCp932("ﾌｧｰﾑｳｪｱﾀﾞｳﾝﾛｰﾄﾞﾃﾞｰﾀ");
  return name;
}

// Hands out a file in blocks while reading it in large pieces. A piece is a whole number of
// blocks and is filled up to the end of the file, so that a block always lies within one piece
// and is handed out where it lies, without a copy.
class BlockReader {
 public:
  explicit BlockReader(int fd) : fd_(fd), buffer_(kPieceSize) {}
  // Up to a block's bytes at `*data`, fewer only at the end of the file; -1 on an error.
  ssize_t Next(const char** data) {
    if (start_ == end_ && !atEnd_) {
      const ssize_t n = platform::ReadFull(fd_, buffer_.data(), buffer_.size());
      if (n < 0) return -1;
      atEnd_ = static_cast<size_t>(n) < buffer_.size();
      start_ = 0;
      end_ = static_cast<size_t>(n);
    }
    const size_t take = std::min(kBlockSize, end_ - start_);
    *data = buffer_.data() + start_;
    start_ += take;
    return static_cast<ssize_t>(take);
  }

 private:
  int fd_;
  std::vector<char> buffer_;
  size_t start_ = 0;
  size_t end_ = 0;
  bool atEnd_ = false;
};

// The number of bytes up to and including the first 0x1A; the whole file when it has none.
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
    if (static_cast<size_t>(n) < buffer.size()) break;
  }
  *length = offset;
  return true;
}

// The data bytes a job carries: the file less its descriptor when one is skipped.
bool DataLength(int fd, bool skipDescriptor, uint64_t* count, uint64_t* skipped) {
  uint64_t size = 0;
  if (!platform::FileSize(fd, &size)) return false;
  *skipped = 0;
  if (skipDescriptor && !DescriptorLength(fd, skipped)) return false;
  *count = size - *skipped;
  return true;
}

int Percentage(uint64_t part, uint64_t total) {
  return total == 0 ? 0 : static_cast<int>(part * 100 / total);
}

}  // namespace

namespace {

enum class JobFileResult { kWritten, kFailed, kTooLarge };

// BuildJobFile, telling a length that the download command cannot state from other failures;
// the data file is scanned for its descriptor once.
JobFileResult WriteJobFile(const std::string& jobFileName, const std::string& dataFileName,
                           bool skipDescriptor, bool wrap, bool initializeMemory, uint32_t* size) {
  *size = 0;
  if (jobFileName.empty() || dataFileName.empty()) return JobFileResult::kFailed;
  const platform::HostFile data = platform::OpenForReading(platform::HostPath(dataFileName));
  if (!data.Valid()) return JobFileResult::kFailed;
  uint64_t count = 0;
  uint64_t skipped = 0;
  if (!DataLength(data.Get(), skipDescriptor, &count, &skipped)) return JobFileResult::kFailed;
  if (wrap && count > kMaxWrappedDataLength) return JobFileResult::kTooLarge;
  if (!platform::SeekTo(data.Get(), skipped)) return JobFileResult::kFailed;
  const platform::HostFile job =
      platform::OpenEmptiedForWriting(platform::HostPath(jobFileName), false);
  if (!job.Valid()) return JobFileResult::kFailed;

  if (wrap) {
    char length[16];
    std::snprintf(length, sizeof length, "Uf%08" PRIu64 "*", count);
    if (!platform::WriteAll(job.Get(), kPrologue, kPrologueSize) ||
        !platform::WriteAll(job.Get(), length, 11)) {
      return JobFileResult::kFailed;
    }
  }
  if (!platform::CopyBytes(data.Get(), job.Get(), count)) return JobFileResult::kFailed;
  if (wrap) {
    const char closing[] = {'U', 'g', ',', '1', ',', initializeMemory ? '1' : '0', '*'};
    if (!platform::WriteAll(job.Get(), closing, sizeof closing)) return JobFileResult::kFailed;
  }
  uint64_t written = 0;
  if (!platform::FileSize(job.Get(), &written) || written == 0) return JobFileResult::kFailed;
  *size = static_cast<uint32_t>(written);
  return JobFileResult::kWritten;
}

}  // namespace

uint32_t TPrintAbortDlg::BuildJobFile(const std::string& jobFileName,
                                      const std::string& dataFileName, bool skipDescriptor,
                                      bool wrap, bool initializeMemory) {
  uint32_t size = 0;
  WriteJobFile(jobFileName, dataFileName, skipDescriptor, wrap, initializeMemory, &size);
  return size;
}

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

bool WrapsData(const TDownloadHost& host) {
  return host.PrinterTakesCommand() && host.CommandEnabled() && host.Document().EnableCommand != 0;
}

TPrintAbortDlg::Inputs TPrintAbortDlg::ReadInputs() {
  Inputs inputs;
  Synchronize([&] {
    const TMyDocumentFile& document = host_.Document();
    inputs.printerName = host_.PrinterName();
    inputs.wrap = WrapsData(host_);
    inputs.initializeMemory = host_.InitializeMemory();
    inputs.skipDescriptor = document.DataHasDescriptor != 0;
    inputs.dataFileName = document.DataFileName;
  });
  return inputs;
}

uint16_t TPrintAbortDlg::Download(const Inputs& inputs, const std::string& jobFile,
                                  bool* closeDialog) {
  uint32_t size = 0;
  switch (WriteJobFile(jobFile, inputs.dataFileName, inputs.skipDescriptor, inputs.wrap,
                       inputs.initializeMemory, &size)) {
    case JobFileResult::kWritten:
      break;
    case JobFileResult::kTooLarge:
      return kStatusTooLarge;
    case JobFileResult::kFailed:
      return kStatusTempFileFailed;
  }
  platform::HostFile job = platform::OpenForReading(platform::HostPath(jobFile));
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
  shownPosition_ = -1;
  BlockReader reader(jobFile);
  uint64_t sent = 0;
  for (;;) {
    if (Terminated()) {
      spooler.AbortPrinter(printer);
      return kStatusAborted;
    }
    const char* block = nullptr;
    const ssize_t got = reader.Next(&block);
    const uint32_t count = got > 0 ? static_cast<uint32_t>(got) : 0;
    uint32_t written = 0;
    if (!spooler.WritePrinter(printer, block, count, &written)) {
      spooler.AbortPrinter(printer);
      return kStatusWriteFailed;
    }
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
  const bool pagesCount = (platform::system().GetVersion() & 0x80000000u) != 0;
  for (;;) {
    platform::system().Sleep(kPollMilliseconds);
    if (Terminated()) {
      spooler.SetJob(printer, jobId, platform::kJobControlCancel);
      return kStatusAborted;
    }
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
      if (job.status != platform::kJobStatusPrinted) return kStatusPrintedWithErrors;
      ShowPosition(100);
      return kStatusSuccess;
    }
    uint64_t done = pagesCount ? job.pagesPrinted : total - job.size;
    if (!pagesCount && job.size > total) done = total;
    Percent = Percentage(done, total);
    Synchronize([this] { UpdateProgress(); });
    shownPosition_ = Percent;
    if (done >= total) {
      ShowPosition(100);
      return kStatusSuccess;
    }
  }
}

void TPrintAbortDlg::UpdateProgress() { view_.SetProgressPosition(Percent); }

void TPrintAbortDlg::ShowPosition(int position) {
  if (position == shownPosition_) return;
  shownPosition_ = position;
  Synchronize([this, position] { view_.SetProgressPosition(position); });
}

void TPrintAbortDlg::Finish(uint16_t status, bool closeDialog) {
  Synchronize([this, status] { host_.SetDownloadStatus(status); });
  if (!closeDialog) return;
  Terminate();
  Synchronize([this] { view_.CloseDialog(); });
}
