// Downloads of one package to several printers, up to a number of them at once, in one process.
// Each printer's KESTRUP download session runs on a thread of its own with its own answers
// (DownloadAnswers); qzutil's main thread serves the calls that every download worker hands to
// its "UI thread", keeps the progress board, starts the next session when one ends, and turns
// Ctrl-C into the abort button of every running download: each worker then aborts its job as
// the dialog's button makes it do, removes its job file, and no further download begins.
//
// While a job is followed, its queue is looked at every few seconds: a queue that stops (an
// administrator's cupsdisable, or a printer that failed) keeps the job waiting in it without
// end, which is said once, with the scheduler's reason, and again when the queue goes on.
//
// Threads that carry sessions and workers never take SIGINT or SIGTERM (they are started with
// the signals held back), so the signal reaches the main thread and never breaks off a write.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "cli/TerminalDispatcher.h"
#include "cli/TerminalProgress.h"
#include "updater/core/DownloadSession.h"
#include "updater/core/MainWindow.h"

namespace cli {

// What every session of a run starts from.
struct DownloadPlan {
  size_t jobs = 1;  // downloads at once
  bool initializeMemory = true;
  bool allowUnfit = false;
  bool commandEnabled = true;
};

// One printer of a run and what it came to.
struct PrinterDownload {
  updater::TListItem row;    // the printer list's row
  std::string dryRunTarget;  // host path: the job goes to this file instead (a dry run)

  bool began = false;  // its session ran (false: Ctrl-C came first)
  updater::TDownloadOutcome outcome;
  int dryRunError = 0;  // errno of a dry run's file
  std::chrono::milliseconds duration{0};
};

// What a run tells as it goes (on the main thread).
struct DownloadEvents {
  std::function<void(const PrinterDownload&)> began;
  std::function<void(const PrinterDownload&, const PrinterProgress&, bool phase)> progressed;
  std::function<void(const PrinterDownload&)> ended;
  // The queue of a followed job has stopped (`why`: QueueNotReady's words), or goes on again
  // (`why` empty); the job waits in it meanwhile.
  std::function<void(const PrinterDownload&, const std::string& why)> queueChanged;
};

class DownloadRunner {
 public:
  // `window` holds the opened package; it is only read while the run lasts.
  DownloadRunner(const updater::TfrmMain& window, TerminalDispatcher& dispatcher,
                 ProgressBoard& board, DownloadPlan plan, DownloadEvents events = {});

  // Runs the downloads, in order, up to plan.jobs at once; returns when all have ended.
  void Run(std::vector<PrinterDownload>& printers);
  // Whether Ctrl-C aborted the run.
  bool Aborted() const { return aborting_; }

 private:
  struct Running;
  void Begin(Running& running);
  void ShowDownload(Running& running, updater::TDownloadHost& download);
  void AbortAll(std::vector<std::unique_ptr<Running>>& running);
  void WatchQueues(std::vector<std::unique_ptr<Running>>& running);

  const updater::TfrmMain& window_;
  TerminalDispatcher& dispatcher_;
  ProgressBoard& board_;
  const DownloadPlan plan_;
  const DownloadEvents events_;
  bool aborting_ = false;  // main thread only
};

}  // namespace cli
