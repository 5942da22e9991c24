#include "platform/errors/SystemErrorText.h"

#include <unordered_map>

#include "platform/CodePage.h"
#include "platform/ErrorCodes.h"

namespace platform {

namespace {

struct ErrorText {
  uint32_t code;
  const char* utf8;
};

// Written for this system, in UTF-8 for the reader; converted to code page 932 once.
constexpr ErrorText kTexts[] = {
    {kErrorSuccess, "処理は正常に終わりました。"},
    {1, "この機能は実行できません。"},
    {kErrorFileNotFound, "ファイルが存在しません。"},
    {kErrorPathNotFound, "フォルダが存在しません。"},
    {kErrorAccessDenied, "アクセスが許可されていません。"},
    {kErrorInvalidHandle, "ハンドルが正しくありません。"},
    {kErrorNotEnoughMemory, "メモリが足りないため処理を続けられません。"},
    {kErrorNotSameDevice, "別のドライブへは移動できません。"},
    {kErrorWriteFault, "書き込み中にエラーが起きました。"},
    {kErrorReadFault, "読み取り中にエラーが起きました。"},
    {kErrorSharingViolation, "ファイルが他のプログラムで使われているため開けません。"},
    {kErrorHandleEof, "ファイルの終わりに達しました。"},
    {kErrorPrintCancelled, "印刷は取り消されました。"},
    {kErrorFileExists, "同じ名前のファイルがすでにあります。"},
    {kErrorInvalidParameter, "パラメータが正しくありません。"},
    {kErrorDiskFull, "ディスクの空き領域が足りません。"},
    {kErrorCallNotImplemented, "このシステムではこの機能を使えません。"},
    {kErrorInsufficientBuffer, "データを受け取る領域が小さすぎます。"},
    {kErrorInvalidName, "ファイル名またはフォルダ名が正しくありません。"},
    {kErrorInvalidLevel, "情報レベルの指定が正しくありません。"},
    {kErrorAlreadyExists, "同じものがすでにあるため作成できません。"},
    {kErrorMoreData, "データが受け取る領域に収まりません。"},
    {kErrorNoMoreItems, "これ以上の項目はありません。"},
    {kErrorDirectory, "フォルダ名が正しくありません。"},
    {kErrorInvalidFlags, "フラグの指定が正しくありません。"},
    {kErrorInvalidServiceControl, "このサービスにはその制御を送れません。"},
    {kErrorServiceRequestTimeout, "サービスが時間内に応答しませんでした。"},
    {kErrorServiceAlreadyRunning, "サービスはすでに実行中です。"},
    {kErrorServiceDoesNotExist, "そのサービスはありません。"},
    {kErrorServiceCannotAcceptControl, "サービスはいまその制御を受け付けられません。"},
    {kErrorServiceNotActive, "サービスは開始されていません。"},
    {kErrorDatabaseDoesNotExist, "サービスのデータベースがありません。"},
    {kErrorCancelled, "操作は取り消されました。"},
    {kErrorTimeout, "待ち時間が過ぎたため処理を終えました。"},
    {kRpcServerUnavailable, "スプーラなど必要なサービスが動作していません。"},
    {kErrorPrinterDriverAlreadyInstalled, "このプリンタドライバはすでにインストールされています。"},
    {kErrorUnknownPort, "そのポートはありません。"},
    {kErrorUnknownPrinterDriver, "そのプリンタドライバはありません。"},
    {kErrorUnknownPrintProcessor, "そのプリントプロセッサはありません。"},
    {kErrorInvalidPrinterName, "プリンタ名が正しくありません。"},
    {kErrorPrinterAlreadyExists, "同じ名前のプリンタがすでにあります。"},
    {1803, "プリンタへのコマンドが正しくありません。"},
    {kErrorInvalidDatatype, "データ型が正しくありません。"},
    {kErrorInvalidPrinterState, "プリンタはいまその操作を受け付けられる状態ではありません。"},
    {kErrorInvalidEnvironment, "環境名が正しくありません。"},
    {1905, "プリンタは削除されています。"},
    {kErrorUnknownPrintMonitor, "そのプリンタモニタはありません。"},
    {3001, "プリンタドライバは使用中です。"},
    {kErrorSplNoStartDoc, "印刷ジョブの文書が開始されていません。"},
    {kErrorPrintMonitorAlreadyInstalled, "このプリンタモニタはすでにインストールされています。"},
    {3008, "プリンタモニタは使用中です。"},
    {kErrorExpectedSectionName, "セットアップ情報ファイルでセクション名の前に行があります。"},
    {kErrorBadSectionNameLine, "セットアップ情報ファイルのセクション名の行が正しくありません。"},
    {kErrorSectionNameTooLong, "セットアップ情報ファイルのセクション名が長すぎます。"},
    {kErrorGeneralSyntax, "セットアップ情報ファイルの書き方に誤りがあります。"},
    {kErrorWrongInfStyle, "セットアップ情報ファイルの形式が違います。"},
    {kErrorSectionNotFound, "セットアップ情報ファイルにそのセクションがありません。"},
    {kErrorLineNotFound, "セットアップ情報ファイルのセクションにその行がありません。"},
};

constexpr const char* kGeneralText = "原因の分からないエラーが起きました。";

const std::unordered_map<uint32_t, std::string>& Table() {
  static const std::unordered_map<uint32_t, std::string> table = [] {
    std::unordered_map<uint32_t, std::string> converted;
    for (const ErrorText& text : kTexts) converted.emplace(text.code, Utf8ToCp932(text.utf8));
    return converted;
  }();
  return table;
}

}  // namespace

std::string SystemErrorText(uint32_t code) {
  static const std::string general = Utf8ToCp932(kGeneralText);
  const auto found = Table().find(code);
  return found != Table().end() ? found->second : general;
}

bool HasSystemErrorText(uint32_t code) { return Table().count(code) != 0; }

}  // namespace platform
