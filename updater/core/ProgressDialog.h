// The download progress dialog's behaviour: showing the dialog starts a new download worker, the
// abort button asks it to stop, the worker reports its phase and progress and closes the dialog
// when it is done; when it ends early, the dialog stays open with "ダウンロードが終了しました。"
// and a disabled button until the person closes it.
//
// The dialog itself (a Qt form in the program, a recording double in tests) implements
// TPrntViewControls and calls the operations here on its events.
//
// Chosen here: closing the dialog by its frame or with Escape while the worker runs counts as the
// abort button; the dialog stays open until the worker closes it, so the download's status is
// never read before the worker has written it. The latest worker is kept until the next showing
// or until the dialog is destroyed, which asks it to stop and waits for it.
#pragma once

#include <memory>
#include <string>

#include "updater/core/DownloadWorker.h"

namespace updater {

// The dialog's controls as its behaviour sets them (on the UI thread; texts in code page 932).
class TPrntViewControls {
 public:
  virtual ~TPrntViewControls() = default;
  virtual void SetActionText(const std::string& text) = 0;                    // lblAction
  virtual void SetAbortButton(const std::string& caption, bool enabled) = 0;  // btnAbort
  virtual void SetProgressRange(int minimum, int maximum, int step) = 0;      // Progress
  virtual void SetProgressPosition(int position) = 0;
  virtual void EndModal() = 0;  // closes the dialog and ends its modal loop
};

// The progress dialog as the download command shows it.
class TProgressDialog {
 public:
  virtual ~TProgressDialog() = default;
  virtual void SetProgressPosition(int position) = 0;
  // Shows the dialog modally (which starts the download); returns once the dialog has closed
  // and its worker has ended, so the download's status is final.
  virtual void ShowModal() = 0;
};

class TPrntView : public TProgressView {
 public:
  TPrntView(TPrntViewControls& controls, TDownloadHost& host);
  ~TPrntView() override;
  TPrntView(const TPrntView&) = delete;
  TPrntView& operator=(const TPrntView&) = delete;

  // The dialog has been shown: "初期化中", the abort button, a new worker started.
  void FormShow();
  void btnAbortClick();
  // The worker has ended (on the UI thread, whatever the outcome).
  void ThreadDone();
  // Whether a close by the frame or Escape may end the dialog now. While the worker runs it
  // counts as the abort button and the dialog stays open.
  bool FormCloseQuery();
  // After the modal loop: waits until the worker has ended, serving its last calls meanwhile.
  void WaitForWorker();
  // Asks the worker to stop, waits for it and releases it. The dialog calls this before its
  // controls go away; ThreadDone may still run on them.
  void EndWorker();

  // The worker started by the latest showing, nullptr before the first.
  TPrintAbortDlg* PrintThread() const { return printThread_.get(); }
  bool WorkerRunning() const { return workerRunning_; }

  // The worker's view of the dialog.
  void SetAction(const std::string& text) override;
  void SetProgressRange(int minimum, int maximum, int step) override;
  void SetProgressPosition(int position) override;
  void CloseDialog() override;

 private:
  TPrntViewControls& controls_;
  TDownloadHost& host_;
  std::unique_ptr<TPrintAbortDlg> printThread_;
  bool workerRunning_ = false;
};

}  // namespace updater
