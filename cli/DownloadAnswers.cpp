#include "cli/DownloadAnswers.h"

#include "cli/DryRunJob.h"
#include "cli/TerminalProgress.h"

using namespace updater;

namespace cli {

DownloadAnswers::DownloadAnswers(bool initializeMemory, bool force, TerminalDispatcher& dispatcher,
                                 std::FILE* progressStream)
    : initializeMemory_(initializeMemory),
      force_(force),
      dispatcher_(dispatcher),
      progressStream_(progressStream) {}

bool DownloadAnswers::Confirm(const std::string&, int, const std::string&, bool& initializeMemory) {
  initializeMemory = initializeMemory_;
  return true;
}

void DownloadAnswers::ShowProgress(TDownloadHost& download) {
  if (!dryRunTarget_.empty()) {
    const DryRunWrite written = WriteDryRunJob(download, dryRunTarget_);
    dryRunError_ = written.targetError;
    download.SetDownloadStatus(written.status);
    return;
  }
  TerminalProgress progress(download, dispatcher_, progressStream_);
  progress.SetLabel(label_);
  progress.ShowModal();
}

}  // namespace cli
