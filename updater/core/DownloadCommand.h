// The main window as the download worker reads it: the queue, the switches and the package it
// reads when it starts, and the status it writes at its end (always on the UI thread). The
// window's own download command hands these to its progress dialog (see DownloadCommand.cpp).
#pragma once

#include "updater/core/DownloadWorker.h"
#include "updater/core/MainWindow.h"

namespace updater {

class TMainWindowDownloadHost : public TDownloadHost {
 public:
  explicit TMainWindowDownloadHost(TfrmMain& window) : window_(window) {}

  std::string PrinterName() const override { return window_.PrinterName; }
  bool PrinterTakesCommand() const override { return window_.PrinterTakesCommand != 0; }
  bool CommandEnabled() const override { return window_.CommandEnabled != 0; }
  bool InitializeMemory() const override { return window_.InitializeMemory != 0; }
  const TMyDocumentFile& Document() const override;
  void SetDownloadStatus(uint16_t status) override { window_.DownloadStatus = status; }

 private:
  TfrmMain& window_;
};

}  // namespace updater
