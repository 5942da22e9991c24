// KESTRUP's progress dialog on a terminal: showing it starts the download worker through the
// dialog's own behaviour (TPrntView), Ctrl-C is its abort button, and the phase and progress the
// worker reports are drawn on standard error: on a terminal, phase and bar as one line redrawn
// in place and erased when the download ends, so that the outcome the command reports next is
// what the terminal shows last; plain lines (each phase, each tenth) otherwise. The dialog's end
// text ("download finished", kept open after an early end) is the window's: the terminal leaves it
// out, the outcome says how the download ended.
#pragma once

#include <cstdio>
#include <string>

#include "cli/TerminalDispatcher.h"
#include "updater/core/ProgressDialog.h"

namespace cli {

class TerminalProgress : public updater::TPrntViewControls {
 public:
  TerminalProgress(updater::TDownloadHost& host, TerminalDispatcher& dispatcher, std::FILE* stream);

  // The queue the download goes to (code page 932), shown before each line.
  void SetLabel(const std::string& cp932) { label_ = cp932; }
  // Runs the download: returns once its worker has ended.
  void ShowModal();

  // --- TPrntViewControls ---
  void SetActionText(const std::string& text) override;
  void SetAbortButton(const std::string&, bool) override {}
  void SetProgressRange(int minimum, int maximum, int) override;
  void SetProgressPosition(int position) override;
  void EndModal() override { closed_ = true; }

 private:
  void Draw();

  TerminalDispatcher& dispatcher_;
  std::FILE* stream_;
  const bool terminal_;
  updater::TPrntView behaviour_;
  std::string label_;
  std::string action_;
  int minimum_ = 0;
  int maximum_ = 100;
  int position_ = 0;
  int lastTenth_ = -1;
  bool closed_ = false;
  bool showing_ = false;  // the worker has been started
  bool barDrawn_ = false;
};

}  // namespace cli
