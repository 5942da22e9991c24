// The person at KESTRUP's download session during qzutil download: the confirmation is answered
// with the memory choice of the command line, the settings-memory notice with OK, a fitness
// warning with OK only when --force was given; the progress is drawn on the terminal
// (TerminalProgress). What the session tells (its outcome, the restart instructions, why it
// stopped) comes back in its outcome, which the command reports.
#pragma once

#include <cstdio>
#include <string>
#include <utility>

#include "cli/TerminalDispatcher.h"
#include "updater/core/DownloadSession.h"

namespace cli {

class DownloadAnswers : public updater::TDownloadPrompts {
 public:
  DownloadAnswers(bool initializeMemory, bool force, TerminalDispatcher& dispatcher,
                  std::FILE* progressStream);

  // The queue the next download goes to (code page 932), shown with its progress.
  void SetLabel(const std::string& cp932) { label_ = cp932; }
  // Downloads write their job to this file instead of a printer (a dry run).
  void SetDryRunTarget(std::string targetHost) { dryRunTarget_ = std::move(targetHost); }
  // Why the last dry run could not write its file (errno), 0 when it could.
  int DryRunError() const { return dryRunError_; }

  void NoPackage(const std::string&) override {}
  bool Confirm(const std::string&, int, const std::string&, bool& initializeMemory) override;
  bool MemoryNotice(const std::string&, uint16_t) override { return true; }
  void BeginWait() override {}
  void EndWait() override {}
  void NoPrinter(const std::string&) override {}
  bool FitnessWarning(const updater::TDownloadWarning&) override { return force_; }
  void ShowProgress(updater::TDownloadHost& download) override;
  void ShowOutcome(const updater::TResultMessage&) override {}
  void ShowRestartInstructions(const std::string&, uint16_t) override {}

 private:
  const bool initializeMemory_;
  const bool force_;
  TerminalDispatcher& dispatcher_;
  std::FILE* progressStream_;
  std::string label_;
  std::string dryRunTarget_;
  int dryRunError_ = 0;
};

}  // namespace cli
