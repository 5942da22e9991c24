/*
 * Writes the job a session has decided into a ReplacedFile at the dry-run target and turns each
 * WriteDownloadJobTo result into the status a real send would report. Only kWritten commits the
 * file; every other path returns without Commit.
 */
#include "cli/DryRunJob.h"

#include <cerrno>

#include "cli/ReplacedFile.h"
#include "updater/core/DownloadJob.h"

using namespace updater;

namespace cli {

DryRunWrite WriteDryRunJob(const TDownloadHost& download, const std::string& targetHost) {
  ReplacedFile file(targetHost);
  if (file.error() != 0) return {kStatusWriteFailed, file.error()};
  const TMyDocumentFile& document = download.Document();
  switch (WriteDownloadJobTo(file.Descriptor(), document.DataFileName,
                             document.DataHasDescriptor != 0, WrapsData(download),
                             download.InitializeMemory())) {
    case JobFileResult::kWritten:
      if (!file.Commit()) return {kStatusWriteFailed, file.error()};
      return {};
    case JobFileResult::kNotWritten:
      // errno can still be 0 here, so EIO is reported to keep targetError nonzero on a failed
      // write.
      return {kStatusWriteFailed, errno != 0 ? errno : EIO};
    case JobFileResult::kTooLarge:
      return {kStatusTooLarge, 0};
    case JobFileResult::kFailed:
      break;
  }
  return {kStatusTempFileFailed, 0};
}

}  // namespace cli
