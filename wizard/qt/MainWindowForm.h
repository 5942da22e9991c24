// The wizard's main window as a Qt form. It is never used for content: an invisible zero-size
// window in the middle of the screen, or, in the maximised appearance, an empty full-screen
// backdrop captioned "色ズレ調整". It owns the driver (TfrmMain, WizardDriver.h), starts the wizard
// once the event loop runs, passes the system's settings changes on to the driver and ends the
// program when it closes.
#pragma once

#include <QWidget>

#include "wizard/core/WizardDriver.h"

class QFileSystemWatcher;

namespace wizard {

class TfrmMainWindow : public QWidget, public WizardMainWindow {
 public:
  TfrmMainWindow();

  TfrmMain& Driver() { return driver_; }

  // Posts the start of the wizard to itself: it runs once the event loop does.
  void FormCreate();

  // WizardMainWindow
  PageRect Bounds() const override;
  void ShowBackdrop() override;
  void Close() override;
  uintptr_t WindowId() const override;

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void WatchSettingsChanges();

  TfrmMain driver_;
  QFileSystemWatcher* settingsWatcher_ = nullptr;
};

}  // namespace wizard
