// The download progress dialog as a Qt form: a phase line, a progress bar and the abort button,
// laid out in pixels as the dialog was designed (client area 301 x 151). The form turns the
// person's actions into the operations of TPrntView, which decides everything else.
#pragma once

#include <QDialog>

#include "updater/core/ProgressDialog.h"

class QLabel;
class QProgressBar;
class QPushButton;

namespace updater {

// The program hands the form to its main window as the download's progress dialog.
class TfrmPrntView : public QDialog, public TPrntViewControls, public TProgressDialog {
 public:
  explicit TfrmPrntView(TDownloadHost& host, QWidget* owner = nullptr);
  ~TfrmPrntView() override;

  void ShowModal() override;
  TPrntView& Behaviour() { return behaviour_; }

  void SetActionText(const std::string& text) override;
  void SetAbortButton(const std::string& caption, bool enabled) override;
  void SetProgressRange(int minimum, int maximum, int step) override;
  void SetProgressPosition(int position) override;
  void EndModal() override;

  QLabel* lblAction = nullptr;
  QPushButton* btnAbort = nullptr;
  QProgressBar* Progress = nullptr;

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void reject() override;  // Escape

 private:
  void CreateControls();

  TPrntView behaviour_;
  bool endingModal_ = false;
};

}  // namespace updater
