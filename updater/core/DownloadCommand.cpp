// The window's download command: a download session (DownloadSession.h) whose prompts are the
// window's message boxes, its message box dialog and its progress dialog, followed, after a
// download without error, by the log entry.
//
// The session's choices are the window's state as well (the queue, the memory choice, the
// status): the progress dialog reads them through the window's download host, and they stay
// for the next download. The selected row is looked up anew after every box: the printer list
// may be rebuilt while a box is open. Without its dialogs the window downloads nothing.
#include "updater/core/DownloadCommand.h"

#include "classlib/MessageBox.h"
#include "updater/core/DownloadSession.h"
#include "updater/core/MessageDialog.h"
#include "updater/core/ProgressDialog.h"
#include "updater/core/UpdaterStrings.h"

namespace updater {

namespace {

// Styles of the boxes: OK and Cancel, information icon, help button; OK and Cancel with Cancel
// the default, question icon, help button; OK, information icon, help button.
constexpr uint16_t kStyleMemoryNotice = MB_HELP | MB_ICONINFORMATION | MB_OKCANCEL;
constexpr uint16_t kStyleWarning = MB_HELP | MB_DEFBUTTON2 | MB_ICONQUESTION | MB_OKCANCEL;
constexpr uint16_t kStyleRestart = MB_HELP | MB_ICONINFORMATION;

constexpr uint16_t kHelpDriverWarning = 1011;
constexpr uint16_t kHelpPortWarning = 1012;
constexpr int kIconQuestion = 32;
constexpr int kConfirmed = 1;

// The window as a session's target and prompts: its printer list, its boxes (the optional ones
// left out under /NM), its dialogs and its hourglass.
class TWindowPrompts : public TDownloadTarget, public TDownloadPrompts {
 public:
  TWindowPrompts(TfrmMain& window, TMessageDialog& dialog, TProgressDialog& progress)
      : window_(window), dialog_(dialog), progress_(progress) {}

  const TListItem* SelectedRow() const override { return window_.lstvwPrinters.Selected(); }
  std::optional<TDownloadWarning> DownloadWarning(const TListItem& row) const override {
    return window_.DownloadWarning(row);
  }

  void NoPackage(const std::string& text) override {
    window_.MessageBoxAlways(text, MB_ICONINFORMATION, 0);
  }
  bool Confirm(const std::string& text, int helpContext, const std::string& checkText,
               bool& initializeMemory) override {
    if (dialog_.ShowMessageBox(window_.View().WindowHandle(), text, helpContext, kIconQuestion,
                               initializeMemory, checkText) != kConfirmed) {
      return false;
    }
    initializeMemory = dialog_.CheckBoxChecked();
    window_.InitializeMemory = initializeMemory ? 1 : 0;
    return true;
  }
  bool MemoryNotice(const std::string& text, uint16_t helpContext) override {
    return window_.MessageBoxOptional(text, kStyleMemoryNotice, helpContext) == IDOK;
  }
  void BeginWait() override { previousCursor_ = window_.SetHourglass(); }
  void EndWait() override { window_.RestoreCursor(previousCursor_); }
  void NoPrinter(const std::string& text) override { window_.MessageBoxAlways(text, MB_OK, 0); }
  bool FitnessWarning(const TDownloadWarning& warning) override {
    return window_.MessageBoxOptional(warning.Text, kStyleWarning, warning.HelpContext) == IDOK;
  }
  void ShowProgress(TDownloadHost& download) override {
    // The progress dialog's worker reads and writes the download through the window's host.
    window_.PrinterName = download.PrinterName();
    window_.PrinterTakesCommand = download.PrinterTakesCommand() ? 1 : 0;
    progress_.SetProgressPosition(0);
    progress_.ShowModal();
    download.SetDownloadStatus(window_.DownloadStatus);
  }
  void ShowOutcome(const TResultMessage& outcome) override {
    window_.MessageBoxOptional(outcome.Text, static_cast<uint16_t>(outcome.IconFlag | MB_HELP),
                               static_cast<uint16_t>(outcome.HelpContext));
  }
  void ShowRestartInstructions(const std::string& text, uint16_t helpContext) override {
    window_.MessageBoxOptional(text, kStyleRestart, helpContext);
  }

 private:
  TfrmMain& window_;
  TMessageDialog& dialog_;
  TProgressDialog& progress_;
  int previousCursor_ = 0;
};

}  // namespace

std::optional<TDownloadWarning> TfrmMain::DownloadWarning(const TListItem& row) const {
  static const std::string kQuestion =
      UiText("処理を続けますか？（OKボタンを押すと、ﾊﾞｰｼﾞｮﾝｱｯﾌﾟを続行します。）");
  static const std::string kNotTargetDriver =
      UiText("選択されているプリンタドライバは、ﾊﾞｰｼﾞｮﾝｱｯﾌﾟ対象機種のドライバではありません。\n");
  static const std::string kSeveralPorts =
      UiText("選択されたプリンタは、複数の接続先が指定されています。\n");
  const std::string kStandardInterface = UiText(
      "選択された機種に対しﾊﾞｰｼﾞｮﾝｱｯﾌﾟを実行するには標準ｾﾝﾄﾛﾆｸｽｲﾝﾀｰﾌｪｰｽから、"
      "ﾃﾞｰﾀをﾀﾞｳﾝﾛｰﾄﾞする必要があります。\n(拡張ｲﾝﾀｰﾌｪｰｽからのﾊﾞｰｼﾞｮﾝｱｯﾌﾟはできません。)\n");
  if (row.ImageIndex == 0 || !IsPackageDriver(row)) {
    return TDownloadWarning{kNotTargetDriver + kQuestion, kHelpDriverWarning};
  }
  if (PortKind(row) == PortSeveral) {
    return TDownloadWarning{kSeveralPorts + kQuestion, kHelpPortWarning};
  }
  if (row.Cut) return TDownloadWarning{kStandardInterface + kQuestion, kHelpPortWarning};
  return std::nullopt;
}

const TMyDocumentFile& TMainWindowDownloadHost::Document() const {
  static const TMyDocumentFile none("");
  return window_.Document ? *window_.Document : none;
}

void TfrmMain::SetDownloadDialogs(TMessageDialog& dialog, TProgressDialog& progress) {
  DlgMsgBox = &dialog;
  frmPrntView = &progress;
}

void TfrmMain::ExecDownload() {
  if (DlgMsgBox == nullptr || frmPrntView == nullptr) return;
  static const TMyDocumentFile none("");
  TWindowPrompts prompts(*this, *DlgMsgBox, *frmPrntView);
  TDownloadSettings settings;
  settings.HasPackage = !edtFileName.empty();
  settings.CommandEnabled = CommandEnabled != 0;
  settings.InitializeMemory = InitializeMemory != 0;
  TDownloadSession session(prompts, prompts, Document ? *Document : none, settings);
  const TDownloadOutcome outcome = session.Run();
  if (outcome.Stage == TDownloadStage::NoPackage) return;
  PrinterTakesCommand = outcome.PrinterTakesCommand ? 1 : 0;
  if (outcome.Downloaded() && outcome.Status == kStatusSuccess) WriteDownloadLog();
}

}  // namespace updater
