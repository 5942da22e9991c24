/*
 * FormShow replaces any earlier worker with a new one, and the worker's termination callback
 * ThreadDone clears workerRunning_ and disables the abort button. While the worker runs, a close
 * request turns into an abort request. The worker's progress calls are passed straight to the
 * controls.
 */
#include "updater/core/ProgressDialog.h"

#include "updater/core/UpdaterStrings.h"

namespace updater {

TPrntView::TPrntView(TPrntViewControls& controls, TDownloadHost& host)
    : controls_(controls), host_(host) {}

TPrntView::~TPrntView() { EndWorker(); }

void TPrntView::FormShow() {
  controls_.SetActionText(UiText("初期化中"));
  controls_.SetAbortButton(UiText("中断"), true);
  EndWorker();  // the previous worker has ended already; this only releases it
  printThread_ = std::make_unique<TPrintAbortDlg>(host_, *this);
  printThread_->SetOnTerminate([this] { ThreadDone(); });
  workerRunning_ = true;
  printThread_->Resume();
}

void TPrntView::btnAbortClick() {
  if (printThread_) printThread_->Terminate();
}

void TPrntView::ThreadDone() {
  workerRunning_ = false;
  controls_.SetActionText(UiText("ダウンロードが終了しました。"));
  controls_.SetAbortButton(UiText("中断"), false);
}

bool TPrntView::FormCloseQuery() {
  // Once the worker has ended, the close may go ahead.
  if (!workerRunning_) return true;
  btnAbortClick();
  return false;
}

void TPrntView::WaitForWorker() {
  if (printThread_) printThread_->WaitFor();
}

void TPrntView::SetAction(const std::string& text) { controls_.SetActionText(text); }

void TPrntView::SetProgressRange(int minimum, int maximum, int step) {
  controls_.SetProgressRange(minimum, maximum, step);
}

void TPrntView::SetProgressPosition(int position) { controls_.SetProgressPosition(position); }

void TPrntView::CloseDialog() { controls_.EndModal(); }

// The worker is stopped and waited for before it is released, so it is never destroyed while it is
// still running.
void TPrntView::EndWorker() {
  if (!printThread_) return;
  printThread_->Terminate();
  printThread_->WaitFor();
  printThread_.reset();
}

}  // namespace updater
