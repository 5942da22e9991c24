// The download worker: builds the job file from the package's data, spools it as a raw job in
// 512-byte blocks, then follows the job in the queue once a second until the printer has it (a
// host may ask for another pause, and for the first look at once: TDownloadHost).
// It runs while the progress dialog is shown modally; every change of the dialog and every read
// or write of the main window's state is handed to the UI thread.
//
// Chosen here: data of 100,000,000 bytes or more cannot be stated in the
// eight-digit length of the download command, so such a wrapped job is refused before anything
// is sent (kStatusTooLarge); progress is handed to the UI thread only when the shown value
// changes.
//
// Chosen here: a job whose end the spooler refuses (EndDocPrinter fails: the last bytes did not
// reach the port) is a failed write, status 33, on the regular path that closes the dialog and
// deletes the job file; it is never followed and reported as a success.
//
// Chosen here: a job whose record shows it being deleted before it was printed (cancelled from
// outside, or aborted by the spooler) ends with status 33, never as a success.
//
// Chosen here: only a job that is no more (the job query fails with 87, "no such job") has left
// the queue and counts as printed. A query that fails otherwise (no scheduler or connection
// 1722, the queue gone 1801, ...) tells nothing of the job: the download fails, with status 34
// when the last record read showed bytes printed, 33 when it showed none.
#pragma once

#include <cstdint>
#include <string>

#include "classlib/TThread.h"
#include "updater/core/FirmwarePackage.h"

namespace updater {

// The data length does not fit the download command.
inline constexpr uint16_t kStatusTooLarge = 20;

// The main window as the worker sees it (called on the UI thread only).
class TDownloadHost {
 public:
  virtual ~TDownloadHost() = default;
  virtual std::string PrinterName() const = 0;
  virtual bool PrinterTakesCommand() const = 0;
  virtual bool CommandEnabled() const = 0;
  virtual bool InitializeMemory() const = 0;
  virtual const TMyDocumentFile& Document() const = 0;
  virtual void SetDownloadStatus(uint16_t status) = 0;
  // The spooler's job once it is started, and the bytes handed to it so far (each time the
  // percentage sent changes, and at the end of sending). A host that keeps no record ignores them.
  virtual void SetJobId(uint32_t jobId) { (void)jobId; }
  virtual void SetBytesSent(uint64_t bytes) { (void)bytes; }
  // How the job is followed once it has been sent: the pause before each look at it (the
  // window's one second), and whether the first look comes at once, so that a job that has
  // already left the queue ends the download without a pause.
  virtual uint32_t FollowPauseMilliseconds() const { return 1000; }
  virtual bool FollowsAtOnce() const { return false; }
};

// Whether the download wraps the data in the download command: the printer takes it, and both
// the switches and the package allow it.
bool WrapsData(const TDownloadHost& host);

// The progress dialog as the worker sees it (called on the UI thread only).
class TProgressView {
 public:
  virtual ~TProgressView() = default;
  virtual void SetAction(const std::string& text) = 0;  // code page 932
  virtual void SetProgressRange(int minimum, int maximum, int step) = 0;
  virtual void SetProgressPosition(int position) = 0;
  virtual void CloseDialog() = 0;
};

class TPrintAbortDlg : public TThread {
 public:
  TPrintAbortDlg(TDownloadHost& host, TProgressView& view) : host_(host), view_(view) {}
  ~TPrintAbortDlg() override { WaitFor(); }

  // Writes the job file; its size in bytes, 0 for failure.
  static uint32_t BuildJobFile(const std::string& jobFileName, const std::string& dataFileName,
                               bool skipDescriptor, bool wrap, bool initializeMemory);

  int32_t Percent = 0;

 protected:
  void Execute() override;
  // Sets the dialog's progress bar to Percent (on the UI thread).
  void UpdateProgress();

 private:
  struct Inputs {
    std::string printerName;
    bool wrap = false;
    bool initializeMemory = false;
    bool skipDescriptor = false;
    bool followAtOnce = false;
    uint32_t followPause = 0;
    std::string dataFileName;
  };

  Inputs ReadInputs();
  uint16_t Download(const Inputs& inputs, const std::string& jobFile, bool* closeDialog);
  uint16_t Spool(uintptr_t printer, int jobFile, uint64_t total);
  uint16_t Monitor(uintptr_t printer, uint32_t jobId, uint64_t total, const Inputs& inputs);
  void ReportSent(uint64_t sent, uint64_t total);
  void ShowPosition(int position);
  void Finish(uint16_t status, bool closeDialog);

  TDownloadHost& host_;
  TProgressView& view_;
  int shownPosition_ = -1;
  int reportedPercent_ = -1;
};

}  // namespace updater
