#include "updater/core/DownloadSession.h"

#include "platform/CodePage.h"
#include "updater/core/UpdaterStrings.h"

namespace updater {

namespace {

constexpr int kHelpConfirmation = 1031;
constexpr uint16_t kHelpRestart = 1016;

std::string Cp932(const char* utf8) { return platform::Utf8ToCp932(utf8); }

// How to restart the printer after a download: what the printer does next, by whether it took
// the download command.
const std::string& RestartAfterDownload(bool tookCommand) {
  static const std::string kAfterCommand = Cp932(
      "ﾌﾟﾘﾝﾀのﾊﾞｰｼﾞｮﾝｱｯﾌﾟ処理終了まで、約１分ほどお待ちください。\n"
      "その後、ｽﾃｰﾀｽｼｰﾄが自動的に印刷されます。\n"
      "ｽﾃｰﾀｽｼｰﾄの左下を参照して、期待したﾊﾞｰｼﾞｮﾝに変更されていることを確認してください。");
  static const std::string kAfterBareData = Cp932(
      "プリンタのパネル表示が、「*2 ﾌﾟﾛｸﾞﾗﾑﾍﾝｺｳ」に戻るのを待って、プリンタの電源を入れ直して"
      "ください。");
  return tookCommand ? kAfterCommand : kAfterBareData;
}

}  // namespace

std::string TDownloadOutcome::Text(TDownloadMessage::Kind kind) const {
  for (auto message = Messages.rbegin(); message != Messages.rend(); ++message) {
    if (message->What == kind) return message->Text;
  }
  return std::string();
}

TDownloadSession::TDownloadSession(TDownloadPrompts& prompts, const TDownloadTarget& target,
                                   const TMyDocumentFile& document, TDownloadSettings settings)
    : prompts_(prompts), target_(target), document_(document), settings_(settings) {
  outcome_.InitializeMemory = settings.InitializeMemory;
}

TDownloadOutcome TDownloadSession::Run() {
  static const std::string kNoPackage = Cp932("本体制御ソフトウェアファイルを指定してください。");
  if (!settings_.HasPackage) {
    Tell(TDownloadMessage::NoPackage, kNoPackage, 0);
    prompts_.NoPackage(kNoPackage);
    return Stop(TDownloadStage::NoPackage);
  }
  if (!Prepare()) return outcome_;
  Download();
  return outcome_;
}

// The questions before the download; false when the session ends with one of them.
bool TDownloadSession::Prepare() {
  static const std::string kConfirmation = Cp932("ﾊﾞｰｼﾞｮﾝｱｯﾌﾟ開始します。");
  static const std::string kInitializeChoice = Cp932("ﾌﾟﾘﾝﾀの設定ﾒﾓﾘを初期化する");
  static const std::string kNoPrinter = Cp932("プリンタを選択してください。");
  const TListItem* row = target_.SelectedRow();
  outcome_.PrinterTakesCommand = row != nullptr && row->Facts.TakesCommand;

  Tell(TDownloadMessage::Confirmation, kConfirmation, kHelpConfirmation);
  if (!prompts_.Confirm(kConfirmation, kHelpConfirmation, kInitializeChoice,
                        outcome_.InitializeMemory)) {
    Stop(TDownloadStage::Declined);
    return false;
  }
  const int notice = outcome_.InitializeMemory ? kStringInitializeMemory : kStringKeepMemory;
  const std::string noticeText = UpdaterStrings().Load(notice).value_or("");
  Tell(TDownloadMessage::MemoryNotice, noticeText, static_cast<uint32_t>(notice));
  if (!prompts_.MemoryNotice(noticeText, static_cast<uint16_t>(notice))) {
    Stop(TDownloadStage::Declined);
    return false;
  }

  prompts_.BeginWait();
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
  static const std::string kAfterFailure = Cp932(
      "プリンタのデータランプが消灯していることを確認して、プリンタの電源を入れ直してください。");
  outcome_.Stage = TDownloadStage::Downloaded;
  outcome_.Wrapped = WrapsData(*this);
  prompts_.EndWait();
  prompts_.ShowProgress(*this);

  const TResultMessage result = ResultMessage(outcome_.Status);
  Tell(TDownloadMessage::Outcome, result.Text, result.HelpContext);
  prompts_.ShowOutcome(result);
  const bool failed = outcome_.Status != kStatusSuccess;
  const std::string& restart =
      failed ? kAfterFailure : RestartAfterDownload(outcome_.PrinterTakesCommand);
  const auto help = static_cast<uint16_t>(failed ? result.HelpContext : kHelpRestart);
  Tell(TDownloadMessage::Restart, restart, help);
  prompts_.ShowRestartInstructions(restart, help);
}

void TDownloadSession::Tell(TDownloadMessage::Kind kind, const std::string& text,
                            uint32_t helpContext) {
  outcome_.Messages.push_back({kind, text, helpContext});
}

TDownloadOutcome TDownloadSession::Stop(TDownloadStage stage) {
  outcome_.Stage = stage;
  return outcome_;
}

}  // namespace updater
