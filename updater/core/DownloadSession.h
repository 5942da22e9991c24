// The download command as a session of its own: the confirmation with the settings-memory
// choice, the settings-memory notice, the fitness warning, the download behind the progress
// display, the outcome and the restart instructions, asked and told through one prompts
// interface, for one printer. The session is the download worker's host: it keeps the printer,
// the switches and the status of its own download, so sessions to different printers can run
// at once in one process, each with its own prompts.
//
// The window answers the prompts with its dialogs and message boxes (and keeps its own styles,
// the /NM switch and the hourglass); qzutil answers them from its command line and draws the
// progress on the terminal. Writing the download log is the caller's: a run to a file writes
// none.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "updater/core/DownloadWorker.h"
#include "updater/core/FirmwarePackage.h"
#include "updater/core/ListView.h"
#include "updater/core/MainWindow.h"

namespace updater {

// The printer list as a session reads it. The selected row is asked for anew after every box:
// the list may be rebuilt while a box is open.
class TDownloadTarget {
 public:
  virtual ~TDownloadTarget() = default;
  // The row to download to, nullptr when none is selected.
  virtual const TListItem* SelectedRow() const = 0;
  // The first fitness warning that holds for the row, if any.
  virtual std::optional<TDownloadWarning> DownloadWarning(const TListItem& row) const = 0;
};

// One row of the printer list, chosen once: a target that no refresh changes.
class TChosenRow : public TDownloadTarget {
 public:
  TChosenRow(const TfrmMain& window, TListItem row) : window_(window), row_(std::move(row)) {}
  const TListItem* SelectedRow() const override { return &row_; }
  std::optional<TDownloadWarning> DownloadWarning(const TListItem& row) const override {
    return window_.DownloadWarning(row);
  }

 private:
  const TfrmMain& window_;
  const TListItem row_;
};

// The person as a session asks and tells them (texts in code page 932). A prompt that asks
// returns true to go on.
class TDownloadPrompts {
 public:
  virtual ~TDownloadPrompts() = default;
  // No package is named: the session ends.
  virtual void NoPackage(const std::string& text) = 0;
  // The confirmation with its check box; `initializeMemory` comes in as the box first shows it
  // and leaves as the person left it.
  virtual bool Confirm(const std::string& text, int helpContext, const std::string& checkText,
                       bool& initializeMemory) = 0;
  virtual bool MemoryNotice(const std::string& text, uint16_t helpContext) = 0;
  // The hourglass from the printer's lookup until the progress display shows.
  virtual void BeginWait() = 0;
  virtual void EndWait() = 0;
  // No printer is selected: the session ends.
  virtual void NoPrinter(const std::string& text) = 0;
  virtual bool FitnessWarning(const TDownloadWarning& warning) = 0;
  // Shows the progress display, which runs the download for `download`; returns once the
  // download has ended and its status is final.
  virtual void ShowProgress(TDownloadHost& download) = 0;
  virtual void ShowOutcome(const TResultMessage& outcome) = 0;
  virtual void ShowRestartInstructions(const std::string& text, uint16_t helpContext) = 0;
};

// Where a session stopped.
enum class TDownloadStage {
  NoPackage,       // no package named
  Declined,        // the confirmation or the settings-memory notice was cancelled
  NoPrinter,       // no printer selected
  WarningRefused,  // a fitness warning was cancelled
  Downloaded,      // the download ran; its status says how it went
};

// A message the session gave its prompts, in order.
struct TDownloadMessage {
  enum Kind { NoPackage, Confirmation, MemoryNotice, NoPrinter, Warning, Outcome, Restart };
  Kind What;
  std::string Text;  // code page 932
  uint32_t HelpContext = 0;
};

struct TDownloadOutcome {
  TDownloadStage Stage = TDownloadStage::NoPackage;
  uint16_t Status = kStatusSuccess;  // meaningful when Downloaded
  bool Wrapped = false;              // the data went in the download command
  bool InitializeMemory = false;     // the memory choice as the confirmation left it
  std::string PrinterName;           // code page 932; empty before the printer was looked up
  bool PrinterTakesCommand = false;
  uint32_t JobId = 0;      // the spooler's job, 0 when none was started
  uint64_t BytesSent = 0;  // handed to the spooler, as the worker last reported
  std::vector<TDownloadMessage> Messages;

  bool Downloaded() const { return Stage == TDownloadStage::Downloaded; }
  // The text of the last message of a kind, empty when the session gave none.
  std::string Text(TDownloadMessage::Kind kind) const;
};

// What the session starts from.
struct TDownloadSettings {
  bool HasPackage = false;       // a package file is named
  bool CommandEnabled = true;    // the download command may wrap the data (KESTRUP.INI, /NC)
  bool InitializeMemory = true;  // the confirmation's check box as it first shows
  // How the job is followed once sent (TDownloadHost): the window's rhythm by default.
  bool FollowAtOnce = false;
  uint32_t FollowPauseMilliseconds = 1000;
};

class TDownloadSession : public TDownloadHost {
 public:
  TDownloadSession(TDownloadPrompts& prompts, const TDownloadTarget& target,
                   const TMyDocumentFile& document, TDownloadSettings settings);

  // Runs the steps once.
  TDownloadOutcome Run();

  // --- TDownloadHost: the worker's view of this download ---
  std::string PrinterName() const override { return outcome_.PrinterName; }
  bool PrinterTakesCommand() const override { return outcome_.PrinterTakesCommand; }
  bool CommandEnabled() const override { return settings_.CommandEnabled; }
  bool InitializeMemory() const override { return outcome_.InitializeMemory; }
  const TMyDocumentFile& Document() const override { return document_; }
  void SetDownloadStatus(uint16_t status) override { outcome_.Status = status; }
  void SetJobId(uint32_t jobId) override { outcome_.JobId = jobId; }
  void SetBytesSent(uint64_t bytes) override { outcome_.BytesSent = bytes; }
  bool FollowsAtOnce() const override { return settings_.FollowAtOnce; }
  uint32_t FollowPauseMilliseconds() const override { return settings_.FollowPauseMilliseconds; }

  // The bytes sent so far (on the thread that serves the worker's calls, while it runs).
  uint64_t BytesSent() const { return outcome_.BytesSent; }

 private:
  bool Prepare();
  void Download();
  void Tell(TDownloadMessage::Kind kind, const std::string& text, uint32_t helpContext);
  TDownloadOutcome Stop(TDownloadStage stage);

  TDownloadPrompts& prompts_;
  const TDownloadTarget& target_;
  const TMyDocumentFile& document_;
  const TDownloadSettings settings_;
  TDownloadOutcome outcome_;
};

}  // namespace updater
