#include "updater/core/DownloadWorker.h"

#include <algorithm>
#include <vector>

#include "platform/AbortCheck.h"
#include "platform/CodePage.h"
#include "platform/ErrorCodes.h"
#include "platform/HostFile.h"
#include "platform/LastError.h"
#include "platform/System.h"
#include "platform/SystemRoot.h"
#include "platform/spooler/Spooler.h"
#include "updater/core/DownloadJob.h"
#include "updater/core/UpdaterStrings.h"

namespace updater {

namespace {

constexpr size_t kBlockSize = 512;
constexpr size_t kPieceSize = 65536;  // read from the job file at a time
static_assert(kPieceSize % kBlockSize == 0);
constexpr uint32_t kFirstJobQuerySize = 104;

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

int Percentage(uint64_t part, uint64_t total) {
  return total == 0 ? 0 : static_cast<int>(part * 100 / total);
}

}  // namespace

uint32_t TPrintAbortDlg::BuildJobFile(const std::string& jobFileName,
                                      const std::string& dataFileName, bool skipDescriptor,
                                      bool wrap, bool initializeMemory) {
  uint32_t size = 0;
  WriteDownloadJob(jobFileName, dataFileName, skipDescriptor, wrap, initializeMemory, &size);
  return size;
}

void TPrintAbortDlg::Execute() {
  const platform::ScopedAbortCheck abortCheck([this] { return Terminated(); });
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
    inputs.followAtOnce = host_.FollowsAtOnce();
    inputs.followPause = host_.FollowPauseMilliseconds();
    inputs.dataFileName = document.DataFileName;
  });
  return inputs;
}

uint16_t TPrintAbortDlg::Download(const Inputs& inputs, const std::string& jobFile,
                                  bool* closeDialog) {
  uint32_t size = 0;
  switch (WriteDownloadJob(jobFile, inputs.dataFileName, inputs.skipDescriptor, inputs.wrap,
                           inputs.initializeMemory, &size)) {
    case JobFileResult::kWritten:
      break;
    case JobFileResult::kTooLarge:
      return kStatusTooLarge;
    case JobFileResult::kFailed:
    case JobFileResult::kNotWritten:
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
  Synchronize([this, jobId] { host_.SetJobId(jobId); });

  *closeDialog = true;
  uint16_t status = Spool(printer, job.Get(), size);
  job.Close();
  if (status == kStatusSuccess) status = Monitor(printer, jobId, size, inputs);
  spooler.ClosePrinter(printer);
  return status;
}

uint16_t TPrintAbortDlg::Spool(uintptr_t printer, int jobFile, uint64_t total) {
  platform::Spooler& spooler = platform::spooler();
  Synchronize([this] {
    view_.SetProgressRange(0, 100, 1);
    view_.SetAction(UiText("スプーラに送信中"));
  });
  shownPosition_ = -1;
  reportedPercent_ = -1;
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
      return Terminated() ? kStatusAborted : kStatusWriteFailed;  // a wait given up on abort
    }
    ShowPosition(Percentage(sent, total));
    sent += written;
    ReportSent(sent, total);
    if (count != kBlockSize) break;
  }
  // Bytes still on their way reach the port when the job ends: a port that refuses them then
  // has failed the job as surely as a refused write.
  if (!spooler.EndDocPrinter(printer)) return Terminated() ? kStatusAborted : kStatusWriteFailed;
  Synchronize([this, sent] {
    host_.SetBytesSent(sent);
    view_.SetProgressPosition(100);
    view_.SetProgressRange(0, 100, 1);
    view_.SetProgressPosition(0);
    view_.SetAction(UiText("ダウンロード中"));
  });
  shownPosition_ = 0;
  return kStatusSuccess;
}

void TPrintAbortDlg::ReportSent(uint64_t sent, uint64_t total) {
  const int percent = Percentage(sent, total);
  if (percent == reportedPercent_) return;
  reportedPercent_ = percent;
  Synchronize([this, sent] { host_.SetBytesSent(sent); });
}

uint16_t TPrintAbortDlg::Monitor(uintptr_t printer, uint32_t jobId, uint64_t total,
                                 const Inputs& inputs) {
  platform::Spooler& spooler = platform::spooler();
  platform::JobInfo2 job;
  uint32_t needed = 0;
  spooler.GetJob(printer, jobId, kFirstJobQuerySize, &needed, &job);
  // The record comes back as an object; only its size is carried, so that the size asked for
  // first is the size every later query offers.
  uint32_t bufferSize = needed > kFirstJobQuerySize ? needed : kFirstJobQuerySize;
  const bool pagesCount = (platform::system().GetVersion() & 0x80000000u) != 0;
  bool printedSome = false;  // as the last record read showed
  for (bool first = true;; first = false) {
    if (!(first && inputs.followAtOnce)) platform::system().Sleep(inputs.followPause);
    if (Terminated()) {
      spooler.SetJob(printer, jobId, platform::kJobControlCancel);
      return kStatusAborted;
    }
    if (!spooler.GetJob(printer, jobId, bufferSize, &needed, &job)) {
      if (platform::GetLastError() == platform::kErrorInsufficientBuffer && needed > bufferSize) {
        bufferSize = needed;  // the record grew: ask again with room for it
        continue;
      }
      if (Terminated()) {  // a wait on the spooler given up on abort
        spooler.SetJob(printer, jobId, platform::kJobControlCancel);
        return kStatusAborted;
      }
      if (platform::GetLastError() != platform::kErrorInvalidParameter) {
        // No scheduler, connection or queue to answer: what became of the job is unknown.
        return printedSome ? kStatusPrintedWithErrors : kStatusWriteFailed;
      }
      ShowPosition(100);  // the job has left the queue
      return kStatusSuccess;
    }
    printedSome = pagesCount ? job.pagesPrinted > 0 : job.size < total;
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

}  // namespace updater
