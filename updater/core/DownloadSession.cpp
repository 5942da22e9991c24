/*
 * Runs one download command as a fixed sequence of prompts and the download itself, recording each
 * message in the outcome before the prompts show it. Any step that ends the session sets the stage
 * and returns a copy of the outcome. The session is also the worker's host: the worker's setters
 * write straight into outcome_, so the status read after ShowProgress returns is the one the
 * worker left.
 */
#include "updater/core/DownloadSession.h"

#include "updater/core/UpdaterStrings.h"

namespace updater {

namespace {

constexpr int kHelpConfirmation = 1031;
constexpr uint16_t kHelpRestart = 1016;


// How to restart the printer after a download: what the printer does next, by whether it took
// the download command.
std::string RestartAfterDownload(bool tookCommand) {
  if (tookCommand) {
    return UiText(
        "ﾌﾟﾘﾝﾀのﾊﾞｰｼﾞｮﾝｱｯﾌﾟ処理終了まで、約１分ほどお待ちください。\n"
        "その後、ｽﾃｰﾀｽｼｰﾄが自動的に印刷されます。\n"
        "ｽﾃｰﾀｽｼｰﾄの左下を参照して、期待したﾊﾞｰｼﾞｮﾝに変更されていることを確認してください。");
  }
  return UiText(
      "プリンタのパネル表示が、「*2 ﾌﾟﾛｸﾞﾗﾑﾍﾝｺｳ」に戻るのを待って、プリンタの電源を入れ直して"
      "ください。");
}

}  // namespace

// Searches from the back, so the last message of a kind wins.
std::string TDownloadOutcome::Text(TDownloadMessage::Kind kind) const {
  for (auto message = Messages.rbegin(); message != Messages.rend(); ++message) {
    if (message->What == kind) return message->Text;
  }
  return std::string();
}

TDownloadSession::TDownloadSession(TDownloadPrompts& prompts, const TDownloadTarget& target,
                                   const TMyDocumentFile& document, TDownloadSettings settings)
    : prompts_(prompts), target_(target), document_(document), settings_(settings) {
  // Copied so that Confirm can change the choice and the worker later reads the confirmed value
  // through InitializeMemory().
  outcome_.InitializeMemory = settings.InitializeMemory;
}

TDownloadOutcome TDownloadSession::Run() {
  const std::string kNoPackage = UiText("本体制御ソフトウェアファイルを指定してください。");
  if (!settings_.HasPackage) {
    Tell(TDownloadMessage::NoPackage, kNoPackage, 0);
    prompts_.NoPackage(kNoPackage);
    return Stop(TDownloadStage::NoPackage);
  }
  // A stop inside Prepare has already set the stage in outcome_.
  if (!Prepare()) return outcome_;
  Download();
  return outcome_;
}

// The questions before the download; false when the session ends with one of them.
bool TDownloadSession::Prepare() {
  const std::string kConfirmation = UiText("ﾊﾞｰｼﾞｮﾝｱｯﾌﾟ開始します。");
  const std::string kInitializeChoice = UiText("ﾌﾟﾘﾝﾀの設定ﾒﾓﾘを初期化する");
  const std::string kNoPrinter = UiText("プリンタを選択してください。");
  const TListItem* row = target_.SelectedRow();
  // Taken from the row selected before any box shows; the later lookup sets only the printer name.
  outcome_.PrinterTakesCommand = row != nullptr && row->Facts.TakesCommand;

  Tell(TDownloadMessage::Confirmation, kConfirmation, kHelpConfirmation);
  if (!prompts_.Confirm(kConfirmation, kHelpConfirmation, kInitializeChoice,
                        outcome_.InitializeMemory)) {
    Stop(TDownloadStage::Declined);
    return false;
  }
  // The notice is chosen by the choice as Confirm left it. Its string id also serves as the help
  // context, and a string that fails to load gives empty text.
  const int notice = outcome_.InitializeMemory ? kStringInitializeMemory : kStringKeepMemory;
  const std::string noticeText = UpdaterStrings().Load(notice).value_or("");
  Tell(TDownloadMessage::MemoryNotice, noticeText, static_cast<uint32_t>(notice));
  if (!prompts_.MemoryNotice(noticeText, static_cast<uint16_t>(notice))) {
    Stop(TDownloadStage::Declined);
    return false;
  }

  prompts_.BeginWait();
  // Looked up again after both boxes have closed, so the printer name comes from the row selected
  // now.
  row = target_.SelectedRow();
  if (row == nullptr) {
    Tell(TDownloadMessage::NoPrinter, kNoPrinter, 0);
    prompts_.NoPrinter(kNoPrinter);
    Stop(TDownloadStage::NoPrinter);
    return false;
  }
  outcome_.PrinterName = row->Caption;
  if (const std::optional<TDownloadWarning> warning = target_.DownloadWarning(*row)) {
    Tell(TDownloadMessage::Warning, warning->Text, warning->HelpContext);
    if (!prompts_.FitnessWarning(*warning)) {
      Stop(TDownloadStage::WarningRefused);
      return false;
    }
  }
  return true;
}

// The download behind the progress display, its outcome and the restart instructions.
void TDownloadSession::Download() {
  const std::string kAfterFailure = UiText(
      "プリンタのデータランプが消灯していることを確認して、プリンタの電源を入れ直してください。");
  // Set before the progress display runs, so the worker's status reads as meaningful from here on.
  outcome_.Stage = TDownloadStage::Downloaded;
  // True only when the printer takes the command, the switches enable it and the package allows
  // it.
  outcome_.Wrapped = WrapsData(*this);
  prompts_.EndWait();
  prompts_.ShowProgress(*this);

  // Read after ShowProgress, which returns only once the worker has set the final status.
  const TResultMessage result = ResultMessage(outcome_.Status);
  Tell(TDownloadMessage::Outcome, result.Text, result.HelpContext);
  prompts_.ShowOutcome(result);
  const bool failed = outcome_.Status != kStatusSuccess;
  const std::string& restart =
      failed ? kAfterFailure : RestartAfterDownload(outcome_.PrinterTakesCommand);
  // A failure points to the outcome's help context, a success to the restart help.
  const auto help = static_cast<uint16_t>(failed ? result.HelpContext : kHelpRestart);
  Tell(TDownloadMessage::Restart, restart, help);
  prompts_.ShowRestartInstructions(restart, help);
}

void TDownloadSession::Tell(TDownloadMessage::Kind kind, const std::string& text,
                            uint32_t helpContext) {
  outcome_.Messages.push_back({kind, text, helpContext});
}

TDownloadOutcome TDownloadSession::Stop(TDownloadStage stage) {
  // The stage is kept in outcome_, and the caller gets a copy.
  outcome_.Stage = stage;
  return outcome_;
}

}  // namespace updater
