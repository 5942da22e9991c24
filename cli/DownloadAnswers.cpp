/*
 * Answers the session's confirmation with the command line's memory choice, and for a dry run
 * writes the job to a file instead of showing progress.
 */
#include "cli/DownloadAnswers.h"

#include "cli/DryRunJob.h"

using namespace updater;

namespace cli {

bool DownloadAnswers::Confirm(const std::string&, int, const std::string&, bool& initializeMemory) {
  initializeMemory = initializeMemory_;
  return true;
}

void DownloadAnswers::ShowProgress(TDownloadHost& download) {
  if (!dryRunTarget_.empty()) {
    const DryRunWrite written = WriteDryRunJob(download, dryRunTarget_);
    // Kept for DryRunError; the write's status becomes the download's own.
    dryRunError_ = written.targetError;
    download.SetDownloadStatus(written.status);
    return;
  }
  showDownload_(download);
}

}  // namespace cli
