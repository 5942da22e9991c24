/*
 * Shows the progress of several downloads. Each PrinterProgress adds itself to a ProgressBoard
 * when built and removes itself when destroyed, so the board must outlive it. Each one passes the
 * dialog's control updates to the board as changes. The board keeps its lines sorted by order. On
 * a terminal it redraws them all in place and limits how often it redraws when the phase has not
 * changed. On any other stream it appends a plain line.
 */
#include "cli/TerminalProgress.h"

#include <unistd.h>

#include <algorithm>

#include "cli/TerminalText.h"

using namespace updater;

namespace cli {
namespace {

constexpr int kBarWidth = 30;
constexpr std::chrono::milliseconds kRedrawEvery(100);

// "5070 bytes", "3.4 MB"
std::string Bytes(uint64_t bytes) {
  char text[32];
  // Below one mebibyte the exact count is shown; for example 3,565,158 bytes is 3,565,158 /
  // 1,048,576 ≈ 3.40, printed "3.4 MB".
  if (bytes < 1024 * 1024) {
    std::snprintf(text, sizeof text, "%llu bytes", static_cast<unsigned long long>(bytes));
  } else {
    std::snprintf(text, sizeof text, "%.1f MB", static_cast<double>(bytes) / (1024 * 1024));
  }
  return text;
}

// "880 KB/s", "1.9 MB/s"
std::string Rate(double perSecond) {
  char text[32];
  if (perSecond < 1024 * 1024) {
    std::snprintf(text, sizeof text, "%.0f KB/s", perSecond / 1024);
  } else {
    std::snprintf(text, sizeof text, "%.1f MB/s", perSecond / (1024 * 1024));
  }
  return text;
}

}  // namespace

PrinterProgress::PrinterProgress(ProgressBoard& board, std::string label, size_t order,
                                 std::function<void(const PrinterProgress&, bool)> changed)
    : board_(board), label_(std::move(label)), order_(order), changed_(std::move(changed)) {
  board_.Add(*this);
}

PrinterProgress::~PrinterProgress() { board_.Remove(*this); }

void PrinterProgress::Showing(const TPrntView& view, const TDownloadSession& download) {
  view_ = &view;
  download_ = &download;
}

int PrinterProgress::Percent() const {
  // Scales the position into 0..100; for example the range 0..200 at position 50 gives 25.
  return std::clamp((position_ - minimum_) * 100 / (maximum_ - minimum_), 0, 100);
}

uint64_t PrinterProgress::Bytes() const { return download_ ? download_->BytesSent() : 0; }

double PrinterProgress::Rate() const {
  const std::chrono::duration<double> seconds = std::chrono::steady_clock::now() - began_;
  return seconds.count() > 0 ? static_cast<double>(Bytes()) / seconds.count() : 0;
}

void PrinterProgress::SetActionText(const std::string& text) {
  if (view_ != nullptr && !view_->WorkerRunning()) return;  // the dialog's end text
  if (text == action_) return;
  action_ = text;
  // A new action text counts as the next phase, and the reset tenth makes plain output write this
  // phase's first percentage again.
  ++phase_;
  shownTenth_ = -1;
  Changed(true);
}

void PrinterProgress::SetProgressRange(int minimum, int maximum, int) {
  minimum_ = minimum;
  // An empty or inverted range is widened to one step, so Percent never divides by zero; for
  // example 10..10 becomes 10..11.
  maximum_ = maximum > minimum ? maximum : minimum + 1;
}

void PrinterProgress::SetProgressPosition(int position) {
  position_ = position;
  Changed(false);
}

void PrinterProgress::Changed(bool phase) {
  if (action_.empty()) return;  // not shown yet
  board_.Changed(*this, phase);
  if (changed_) changed_(*this, phase);
}

ProgressBoard::ProgressBoard(std::FILE* stream)
    : stream_(stream), terminal_(::isatty(::fileno(stream)) == 1) {}

ProgressBoard::~ProgressBoard() { Erase(); }

void ProgressBoard::Add(const PrinterProgress& line) {
  // Inserts before the first line with a greater order, so lines with equal orders stay in the
  // order they were added.
  const auto after =
      std::find_if(lines_.begin(), lines_.end(),
                   [&line](const PrinterProgress* each) { return each->order_ > line.order_; });
  lines_.insert(after, &line);
}

void ProgressBoard::Remove(const PrinterProgress& line) {
  std::erase(lines_, &line);
  // Redraws at once so the removed line leaves the terminal; with no lines left, Draw only clears
  // what was drawn.
  if (terminal_ && drawn_ > 0) Draw();
}

void ProgressBoard::Changed(PrinterProgress& line, bool phase) {
  if (!terminal_) {
    const int tenth = line.Percent() / 10;
    // Plain output writes on a phase change or on a new tenth; for example after 42% (tenth 4),
    // 47% is skipped and 51% is written.
    if (!phase && tenth <= line.shownTenth_) return;
    line.shownTenth_ = tenth;
    const std::string text = Text(line, false) + "\n";
    std::fwrite(text.data(), 1, text.size(), stream_);
    std::fflush(stream_);
    return;
  }
  const auto now = std::chrono::steady_clock::now();
  // Reaching 100% always draws, so the final state is never held back by the 100 ms limit.
  if (!phase && line.Percent() < 100 && now - lastDraw_ < kRedrawEvery) return;
  lastDraw_ = now;
  Draw();
}

// "QZ: phase [####......]  42%  3.4 MB  1.9 MB/s"; plain lines go without the bar.
std::string ProgressBoard::Text(const PrinterProgress& line, bool withBar) const {
  std::string text =
      TerminalText(line.Label(), kOneLine) + ": " + TerminalText(line.Action(), kOneLine);
  const int percent = line.Percent();
  char number[8];
  if (withBar) {
    // For example 42% fills 42 * 30 / 100 = 12 of the 30 cells.
    const int filled = percent * kBarWidth / 100;
    std::snprintf(number, sizeof number, "%3d%%", percent);
    text += " [" + std::string(filled, '#') + std::string(kBarWidth - filled, '.') + "] " + number;
  } else {
    std::snprintf(number, sizeof number, "%d%%", percent);
    text += std::string(" ") + number;
  }
  return text + "  " + Bytes(line.Bytes()) + "  " + Rate(line.Rate());
}

// The cursor stays at the end of the last line, so that one printer's line is redrawn with a
// carriage return alone.
void ProgressBoard::Draw() {
  std::string out;
  // The cursor rests on the last drawn line, so moving up drawn_ - 1 lines reaches the first one.
  if (drawn_ > 1) out += "\x1B[" + std::to_string(drawn_ - 1) + "A";
  out += "\r";
  for (size_t i = 0; i < lines_.size(); ++i) {
    if (i > 0) out += "\n";
    out += Text(*lines_[i], true) + "\x1B[K";
  }
  // When there are fewer lines than last time, clearing below the cursor removes the leftover
  // lines.
  out += lines_.size() < drawn_ ? "\x1B[J" : "";
  if (lines_.empty())
    out = drawn_ > 1 ? "\x1B[" + std::to_string(drawn_ - 1) + "A\r\x1B[J" : "\r\x1B[K";
  drawn_ = lines_.size();
  std::fwrite(out.data(), 1, out.size(), stream_);
  std::fflush(stream_);
}

void ProgressBoard::Erase() {
  if (!terminal_ || drawn_ == 0) return;
  const std::string out =
      drawn_ > 1 ? "\x1B[" + std::to_string(drawn_ - 1) + "A\r\x1B[J" : "\r\x1B[K";
  drawn_ = 0;
  std::fwrite(out.data(), 1, out.size(), stream_);
  std::fflush(stream_);
}

}  // namespace cli
