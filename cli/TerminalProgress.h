// KESTRUP's progress dialog on a terminal, for every download that runs at once: each running
// printer has a line on standard error with its queue, the phase its worker reports, the
// percentage, the bytes handed to the spooler and the rate since its download began.
//
// On a terminal the lines are redrawn in place (at every change of phase, otherwise at most ten
// times a second) and a printer's line is erased when its download ends, so that the results the
// command prints next are what the terminal shows last; otherwise each printer gets a plain line
// at each phase and at each tenth. The dialog's end text ("download finished", kept open after
// an early end) is the window's: the terminal leaves it out, the result says how a download
// ended.
//
// Everything here runs on the thread that serves the download workers (qzutil's main thread).
#pragma once

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "updater/core/DownloadSession.h"
#include "updater/core/ProgressDialog.h"

namespace cli {

class ProgressBoard;

// One printer's progress dialog: the controls its dialog behaviour (TPrntView) sets.
class PrinterProgress : public updater::TPrntViewControls {
 public:
  // The phases in the order the worker reports them.
  enum Phase { kInitialising, kSending, kFollowing };

  // `label`: the queue (code page 932); `order`: its place on the board, lowest first. Changes
  // are told to `changed` (phase: whether the phase changed) besides the board.
  PrinterProgress(ProgressBoard& board, std::string label, size_t order,
                  std::function<void(const PrinterProgress&, bool phase)> changed = {});
  ~PrinterProgress() override;
  PrinterProgress(const PrinterProgress&) = delete;
  PrinterProgress& operator=(const PrinterProgress&) = delete;

  // The dialog behaviour and the download it shows, once the dialog has been shown: from then on
  // an action text after the worker's end is the dialog's end text.
  void Showing(const updater::TPrntView& view, const updater::TDownloadSession& download);

  const std::string& Label() const { return label_; }
  const std::string& Action() const { return action_; }
  Phase CurrentPhase() const { return static_cast<Phase>(phase_ < 0 ? 0 : phase_); }
  int Percent() const;
  uint64_t Bytes() const;
  // Bytes per second since the download began.
  double Rate() const;

  // --- TPrntViewControls ---
  void SetActionText(const std::string& text) override;
  void SetAbortButton(const std::string&, bool) override {}
  void SetProgressRange(int minimum, int maximum, int) override;
  void SetProgressPosition(int position) override;
  void EndModal() override {}  // the run waits for the worker itself

 private:
  void Changed(bool phase);

  friend class ProgressBoard;
  ProgressBoard& board_;
  const std::string label_;
  const size_t order_;
  const std::function<void(const PrinterProgress&, bool)> changed_;
  const std::chrono::steady_clock::time_point began_ = std::chrono::steady_clock::now();
  const updater::TPrntView* view_ = nullptr;
  const updater::TDownloadSession* download_ = nullptr;
  std::string action_;
  int phase_ = -1;
  int minimum_ = 0;
  int maximum_ = 100;
  int position_ = 0;
  int shownTenth_ = -1;  // plain lines: the tenth last written
};

// The lines of the printers whose downloads run, in the order of the printers.
class ProgressBoard {
 public:
  explicit ProgressBoard(std::FILE* stream);
  ~ProgressBoard();
  ProgressBoard(const ProgressBoard&) = delete;
  ProgressBoard& operator=(const ProgressBoard&) = delete;

  // Erases the lines from the terminal until the next change (before other text is written to
  // the same terminal).
  void Erase();

 private:
  friend class PrinterProgress;
  void Add(const PrinterProgress& line);
  void Remove(const PrinterProgress& line);
  void Changed(PrinterProgress& line, bool phase);
  void Draw();
  std::string Text(const PrinterProgress& line, bool withBar) const;

  std::FILE* stream_;
  const bool terminal_;
  std::vector<const PrinterProgress*> lines_;
  size_t drawn_ = 0;  // lines on the terminal now
  std::chrono::steady_clock::time_point lastDraw_;
};

}  // namespace cli
