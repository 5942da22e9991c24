// The person at one KESTRUP download session during qzutil download: the confirmation is
// answered with the memory choice of the command line, the settings-memory notice with OK, a
// fitness warning with OK only when unfit printers are allowed (--allow-unfit-printer or
// --force); the progress display is the run's (DownloadRunner), or, for a dry run, the job is
// written to a file at once. What the session tells (its outcome, the restart instructions, why
// it stopped) comes back in its outcome, which the command reports.
#pragma once

#include <functional>
#include <string>
#include <utility>

#include "updater/core/DownloadSession.h"

namespace cli {

class DownloadAnswers : public updater::TDownloadPrompts {
 public:
  using ShowDownload = std::function<void(updater::TDownloadHost&)>;

  DownloadAnswers(bool initializeMemory, bool allowUnfit, ShowDownload showDownload)
      : initializeMemory_(initializeMemory),
        allowUnfit_(allowUnfit),
        showDownload_(std::move(showDownload)) {}

  // The download writes its job to this file instead of a printer (a dry run).
  void SetDryRunTarget(std::string targetHost) { dryRunTarget_ = std::move(targetHost); }
  // Why the dry run could not write its file (errno), 0 when it could.
  int DryRunError() const { return dryRunError_; }

  void NoPackage(const std::string&) override {}
  bool Confirm(const std::string&, int, const std::string&, bool& initializeMemory) override;
  bool MemoryNotice(const std::string&, uint16_t) override { return true; }
  void BeginWait() override {}
  void EndWait() override {}
  void NoPrinter(const std::string&) override {}
  bool FitnessWarning(const updater::TDownloadWarning&) override { return allowUnfit_; }
  void ShowProgress(updater::TDownloadHost& download) override;
  void ShowOutcome(const updater::TResultMessage&) override {}
  void ShowRestartInstructions(const std::string&, uint16_t) override {}

 private:
  const bool initializeMemory_;
  const bool allowUnfit_;
  const ShowDownload showDownload_;
  std::string dryRunTarget_;
  int dryRunError_ = 0;
};

}  // namespace cli
