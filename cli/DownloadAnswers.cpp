#include "cli/DownloadAnswers.h"

#include "cli/TerminalProgress.h"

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
  TerminalProgress progress(download, dispatcher_, progressStream_);
  progress.SetLabel(label_);
  progress.ShowModal();
}

}  // namespace cli
