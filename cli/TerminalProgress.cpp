#include "cli/TerminalProgress.h"

#include <unistd.h>

#include "cli/Interrupt.h"
#include "cli/TerminalText.h"

using namespace updater;

namespace cli {
namespace {

constexpr std::chrono::milliseconds kLookAgain(50);
constexpr int kBarWidth = 30;

}  // namespace

TerminalProgress::TerminalProgress(TDownloadHost& host, TerminalDispatcher& dispatcher,
                                   std::FILE* stream)
    : dispatcher_(dispatcher),
      stream_(stream),
      terminal_(::isatty(::fileno(stream)) == 1),
      behaviour_(*this, host) {}

void TerminalProgress::SetProgressPosition(int position) {
  position_ = position;
  Draw();
}

void TerminalProgress::SetProgressRange(int minimum, int maximum, int) {
  minimum_ = minimum;
  maximum_ = maximum > minimum ? maximum : minimum + 1;
}

void TerminalProgress::SetActionText(const std::string& text) {
  if (showing_ && !behaviour_.WorkerRunning()) return;  // the dialog's end text
  if (text == action_) return;
  action_ = text;
  lastTenth_ = -1;
  Draw();
}

void TerminalProgress::Draw() {
  if (action_.empty()) return;  // not shown yet
  const int percent = (position_ - minimum_) * 100 / (maximum_ - minimum_);
  if (terminal_) {
    const int filled = percent * kBarWidth / 100;
    std::fprintf(stream_, "\r%s: %s [%s%s] %3d%%\x1B[K", TerminalText(label_, true).c_str(),
                 TerminalText(action_, true).c_str(), std::string(filled, '#').c_str(),
                 std::string(kBarWidth - filled, '.').c_str(), percent);
    barDrawn_ = true;
  } else if (percent / 10 > lastTenth_) {
    lastTenth_ = percent / 10;
    std::fprintf(stream_, "%s: %s %d%%\n", TerminalText(label_, true).c_str(),
                 TerminalText(action_, true).c_str(), percent);
  }
  std::fflush(stream_);
}

void TerminalProgress::ShowModal() {
  closed_ = false;
  showing_ = false;
  action_.clear();
  {
    const InterruptsHeldBack heldBack;
    behaviour_.FormShow();
  }
  showing_ = true;
  bool abortPressed = false;
  while (!closed_ && behaviour_.WorkerRunning()) {
    dispatcher_.Serve(kLookAgain);
    if (Interrupted() && !abortPressed) {
      abortPressed = true;
      behaviour_.btnAbortClick();
    }
  }
  behaviour_.WaitForWorker();
  if (barDrawn_) std::fputs("\r\x1B[K", stream_);
  barDrawn_ = false;
  std::fflush(stream_);
}

}  // namespace cli
