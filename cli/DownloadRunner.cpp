#include "cli/DownloadRunner.h"

#include <atomic>
#include <memory>
#include <thread>

#include "cli/DownloadAnswers.h"
#include "cli/Interrupt.h"
#include "cli/QueueNames.h"
#include "updater/core/ProgressDialog.h"

using namespace updater;

namespace cli {
namespace {
constexpr std::chrono::milliseconds kLookAgain(50);
// Chosen here: a job is looked at as soon as it is sent and then four times a second, so that a
// download ends soon after its printer has the job; the window looks once a second.
constexpr uint32_t kFollowPauseMilliseconds = 250;
// How often the queue of a followed job is looked at.
constexpr std::chrono::seconds kQueueLookPause(2);
}  // namespace

struct DownloadRunner::Running {
  Running(PrinterDownload& printer, size_t order) : printer(printer), order(order) {}

  PrinterDownload& printer;
  const size_t order;
  std::chrono::steady_clock::time_point began = std::chrono::steady_clock::now();
  std::unique_ptr<DownloadAnswers> answers;
  const TDownloadSession* session = nullptr;  // set on the session's thread before it runs
  // Made, used and released on the main thread.
  std::unique_ptr<PrinterProgress> progress;
  std::unique_ptr<TPrntView> view;
  // The session's thread; `ended` is set as its last act.
  std::thread thread;
  std::atomic<bool> ended{false};
  // The queue watch of a followed job (main thread).
  std::chrono::steady_clock::time_point queueLooked;
  bool queueStopped = false;
};

DownloadRunner::DownloadRunner(const TfrmMain& window, TerminalDispatcher& dispatcher,
                               ProgressBoard& board, DownloadPlan plan, DownloadEvents events)
    : window_(window),
      dispatcher_(dispatcher),
      board_(board),
      plan_(plan),
      events_(std::move(events)) {}

void DownloadRunner::Run(std::vector<PrinterDownload>& printers) {
  std::vector<std::unique_ptr<Running>> running;
  size_t next = 0;
  while (next < printers.size() || !running.empty()) {
    if (Interrupted() && !aborting_) AbortAll(running);
    while (!aborting_ && next < printers.size() && running.size() < plan_.jobs) {
      running.push_back(std::make_unique<Running>(printers[next], next));
      ++next;
      Begin(*running.back());
    }
    dispatcher_.Serve(kLookAgain);
    WatchQueues(running);
    for (auto it = running.begin(); it != running.end();) {
      Running& done = **it;
      if (!done.ended.load()) {
        ++it;
        continue;
      }
      done.thread.join();
      done.printer.duration = std::chrono::duration_cast<std::chrono::milliseconds>(
          std::chrono::steady_clock::now() - done.began);
      done.printer.dryRunError = done.answers->DryRunError();
      if (events_.ended) events_.ended(done.printer);
      it = running.erase(it);
    }
    if (aborting_) next = printers.size();  // the rest never begin
  }
}

void DownloadRunner::WatchQueues(std::vector<std::unique_ptr<Running>>& running) {
  if (!events_.queueChanged || aborting_) return;
  const auto now = std::chrono::steady_clock::now();
  for (const auto& each : running) {
    if (!each->progress || each->progress->CurrentPhase() != PrinterProgress::kFollowing ||
        now - each->queueLooked < kQueueLookPause) {
      continue;
    }
    each->queueLooked = now;
    const std::optional<platform::QueueState> state = CurrentQueueState(each->printer.row.Caption);
    const bool stopped = state && state->state == platform::QueueState::Kind::kStopped;
    if (stopped == each->queueStopped) continue;
    each->queueStopped = stopped;
    events_.queueChanged(each->printer,
                         stopped ? QueueNotReady(each->printer.row.Caption).value_or("") : "");
  }
}

void DownloadRunner::Begin(Running& running) {
  PrinterDownload& printer = running.printer;
  printer.began = true;
  running.answers = std::make_unique<DownloadAnswers>(
      plan_.initializeMemory, plan_.allowUnfit,
      [this, &running](TDownloadHost& download) { ShowDownload(running, download); });
  if (!printer.dryRunTarget.empty()) running.answers->SetDryRunTarget(printer.dryRunTarget);
  if (events_.began) events_.began(printer);
  const InterruptsHeldBack heldBack;
  running.thread = std::thread([this, &running] {
    const TChosenRow target(window_, running.printer.row);
    TDownloadSettings settings;
    settings.HasPackage = true;
    settings.CommandEnabled = plan_.commandEnabled;
    settings.InitializeMemory = plan_.initializeMemory;
    settings.FollowAtOnce = true;
    settings.FollowPauseMilliseconds = kFollowPauseMilliseconds;
    TDownloadSession session(*running.answers, target, *window_.Document, settings);
    running.session = &session;
    running.printer.outcome = session.Run();
    running.ended.store(true);
    dispatcher_.Wake();
  });
}

// On the session's thread: shows the progress dialog on the main thread, which starts the
// worker there, waits for the worker here, and releases the dialog on the main thread again.
void DownloadRunner::ShowDownload(Running& running, TDownloadHost& download) {
  bool shown = false;
  dispatcher_.Invoke([&] {
    if (aborting_) {  // Ctrl-C while the session prepared: nothing is sent
      download.SetDownloadStatus(kStatusAborted);
      return;
    }
    running.progress = std::make_unique<PrinterProgress>(
        board_, running.printer.row.Caption, running.order,
        [this, &running](const PrinterProgress& progress, bool phase) {
          if (events_.progressed) events_.progressed(running.printer, progress, phase);
        });
    running.view = std::make_unique<TPrntView>(*running.progress, download);
    {
      const InterruptsHeldBack heldBack;
      running.view->FormShow();
    }
    running.progress->Showing(*running.view, *running.session);
    shown = true;
  });
  if (!shown) return;
  running.view->WaitForWorker();
  dispatcher_.Invoke([&] {
    running.view.reset();
    running.progress.reset();
  });
}

void DownloadRunner::AbortAll(std::vector<std::unique_ptr<Running>>& running) {
  aborting_ = true;
  for (const std::unique_ptr<Running>& each : running) {
    if (each->view) each->view->btnAbortClick();
  }
}

}  // namespace cli
