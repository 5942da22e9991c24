// The download command: confirmation with the settings-memory choice, the settings-memory
// notice, the fitness warnings, the download behind the progress dialog, the outcome, the
// restart instructions and, after a download without error, the log entry.
//
// The selected row is looked up anew after every box: the printer list may be rebuilt while a
// box is open. The message box dialog and the progress dialog are the program's (DlgMsgBox,
// frmPrntView); the command does nothing without them.
#include "updater/core/DownloadCommand.h"

#include <cstdlib>
#include <optional>

#include "classlib/MessageBox.h"
#include "platform/CodePage.h"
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

constexpr int kHelpConfirmation = 1031;
constexpr uint16_t kHelpDriverWarning = 1011;
constexpr uint16_t kHelpPortWarning = 1012;
constexpr uint16_t kHelpRestart = 1016;
constexpr int kIconQuestion = 32;
constexpr int kConfirmed = 1;

std::string Cp932(const char* utf8) { return platform::Utf8ToCp932(utf8); }

// Sub-item `index` read as an integer (0 when the row has no such sub-item).
int SubItemInteger(const TListItem& row, size_t index) {
  return index < row.SubItems.size() ? std::atoi(row.SubItems[index].c_str()) : 0;
}

// How to restart the printer: after a failure, the data lamp; after a download, what the
// printer does next, by whether it took the download command.
void ShowRestartInstructions(TfrmMain& window, const TResultMessage& outcome) {
  static const std::string kAfterFailure = Cp932(
      "プリンタのデータランプが消灯していることを確認して、プリンタの電源を入れ直してください。");
  static const std::string kAfterCommand = Cp932(
      "ﾌﾟﾘﾝﾀのﾊﾞｰｼﾞｮﾝｱｯﾌﾟ処理終了まで、約１分ほどお待ちください。\n"
      "その後、ｽﾃｰﾀｽｼｰﾄが自動的に印刷されます。\n"
      "ｽﾃｰﾀｽｼｰﾄの左下を参照して、期待したﾊﾞｰｼﾞｮﾝに変更されていることを確認してください。");
  static const std::string kAfterBareData = Cp932(
      "プリンタのパネル表示が、「*2 ﾌﾟﾛｸﾞﾗﾑﾍﾝｺｳ」に戻るのを待って、プリンタの電源を入れ直して"
      "ください。");
  if (window.DownloadStatus != kStatusSuccess) {
    window.MessageBoxOptional(kAfterFailure, kStyleRestart,
                              static_cast<uint16_t>(outcome.HelpContext));
  } else {
    window.MessageBoxOptional(window.PrinterTakesCommand != 0 ? kAfterCommand : kAfterBareData,
                              kStyleRestart, kHelpRestart);
  }
}

}  // namespace

std::optional<TDownloadWarning> TfrmMain::DownloadWarning(const TListItem& row) const {
  static const std::string kQuestion =
      Cp932("処理を続けますか？（OKボタンを押すと、ﾊﾞｰｼﾞｮﾝｱｯﾌﾟを続行します。）");
  static const std::string kNotTargetDriver =
      Cp932("選択されているプリンタドライバは、ﾊﾞｰｼﾞｮﾝｱｯﾌﾟ対象機種のドライバではありません。\n");
  static const std::string kSeveralPorts =
      Cp932("選択されたプリンタは、複数の接続先が指定されています。\n");
  static const std::string kStandardInterface = Cp932(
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

void TfrmMain::ExecDownload() {
  static const std::string kNoPackage = Cp932("本体制御ソフトウェアファイルを指定してください。");
  static const std::string kConfirmation = Cp932("ﾊﾞｰｼﾞｮﾝｱｯﾌﾟ開始します。");
  static const std::string kInitializeChoice = Cp932("ﾌﾟﾘﾝﾀの設定ﾒﾓﾘを初期化する");
  static const std::string kNoPrinter = Cp932("プリンタを選択してください。");
  if (DlgMsgBox == nullptr || frmPrntView == nullptr) return;

  if (edtFileName.empty()) {
    MessageBoxAlways(kNoPackage, MB_ICONINFORMATION, 0);
    return;
  }
  const TListItem* row = lstvwPrinters.Selected();
  PrinterTakesCommand = row != nullptr && SubItemInteger(*row, kSubItemCommandFlag) != 0 ? 1 : 0;

  if (DlgMsgBox->ShowMessageBox(view_.WindowHandle(), kConfirmation, kHelpConfirmation,
                                kIconQuestion, InitializeMemory != 0,
                                kInitializeChoice) != kConfirmed) {
    return;
  }
  InitializeMemory = DlgMsgBox->CheckBoxChecked() ? 1 : 0;
  const int notice = InitializeMemory != 0 ? kStringInitializeMemory : kStringKeepMemory;
  if (MessageBoxOptional(UpdaterStrings().Load(notice).value_or(""), kStyleMemoryNotice,
                         static_cast<uint16_t>(notice)) != IDOK) {
    return;
  }

  const int previousCursor = SetHourglass();
  row = lstvwPrinters.Selected();
  if (row == nullptr) {
    MessageBoxAlways(kNoPrinter, MB_OK, 0);
    return;
  }
  PrinterName = row->Caption;
  if (const std::optional<TDownloadWarning> warning = DownloadWarning(*row)) {
    if (MessageBoxOptional(warning->Text, kStyleWarning, warning->HelpContext) != IDOK) return;
  }

  frmPrntView->SetProgressPosition(0);
  RestoreCursor(previousCursor);
  frmPrntView->ShowModal();

  const TResultMessage outcome = ResultMessage(DownloadStatus);
  MessageBoxOptional(outcome.Text, static_cast<uint16_t>(outcome.IconFlag | MB_HELP),
                     static_cast<uint16_t>(outcome.HelpContext));
  ShowRestartInstructions(*this, outcome);
  if (DownloadStatus == kStatusSuccess) WriteDownloadLog();
}

}  // namespace updater
