#include "cli/DownloadAnswers.h"

using namespace updater;

namespace cli {
namespace {

constexpr int kConfirmed = 1;
constexpr uint32_t kButtons = 0xF;
constexpr uint32_t kIcons = 0xF0;

// The fitness warnings are the download's only questions: OK and Cancel with the question icon.
bool IsWarning(const MessageBoxRequest& request) {
  return (request.style & kButtons) == MB_OKCANCEL && (request.style & kIcons) == MB_ICONQUESTION;
}

}  // namespace

DownloadAnswers::DownloadAnswers(bool initializeMemory, bool force)
    : initializeMemory_(initializeMemory), force_(force), installed_(MessageBoxHostSlot(), *this) {
  DlgMsgBox = this;
}

DownloadAnswers::~DownloadAnswers() {
  if (DlgMsgBox == this) DlgMsgBox = nullptr;
}

void DownloadAnswers::Reset() {
  boxes_.clear();
  refusedWarning_.clear();
}

int DownloadAnswers::ShowMessageBox(uintptr_t, const std::string&, int, int, bool,
                                    const std::string&) {
  return kConfirmed;
}

int DownloadAnswers::Show(const MessageBoxRequest& request) {
  boxes_.push_back(request);
  if (IsWarning(request) && !force_) {
    refusedWarning_ = request.text;
    return IDCANCEL;
  }
  return IDOK;
}

}  // namespace cli
