/*
 * Maps error numbers to Japanese UTF-8 texts through a hash table built once from kTexts.
 * EnglishCatalogue then gives the English form when the process shows English and the catalogue
 * has one, keeps the Japanese text otherwise, and converts the result to code page 932. Numbers
 * with no row fall back to kGeneralText, and HasSystemErrorText tells the two cases apart.
 */
#include "platform/errors/SystemErrorText.h"

#include <unordered_map>

#include "platform/ErrorCodes.h"
#include "platform/TextCatalogue.h"

namespace platform {

namespace {

// One row of the table: the error number and its Japanese text in UTF-8. The text is also the key
// looked up in the English catalogue.
struct ErrorText {
  uint32_t code;
  const char* utf8;
};

// Written for this system, in UTF-8 for the reader; shown in the language of the process.
constexpr ErrorText kTexts[] = {
    {kErrorSuccess, Readable("処理は正常に終わりました。")},
    {1, Readable("この機能は実行できません。")},
    {kErrorFileNotFound, Readable("ファイルが存在しません。")},
    {kErrorPathNotFound, Readable("フォルダが存在しません。")},
    {kErrorAccessDenied, Readable("アクセスが許可されていません。")},
    {kErrorInvalidHandle, Readable("ハンドルが正しくありません。")},
    {kErrorNotEnoughMemory, Readable("メモリが足りないため処理を続けられません。")},
    {kErrorNotSameDevice, Readable("別のドライブへは移動できません。")},
    {kErrorWriteFault, Readable("書き込み中にエラーが起きました。")},
    {kErrorReadFault, Readable("読み取り中にエラーが起きました。")},
    {kErrorSharingViolation, Readable("ファイルが他のプログラムで使われているため開けません。")},
    {kErrorHandleEof, Readable("ファイルの終わりに達しました。")},
    {kErrorPrintCancelled, Readable("印刷は取り消されました。")},
    {kErrorFileExists, Readable("同じ名前のファイルがすでにあります。")},
    {kErrorInvalidParameter, Readable("パラメータが正しくありません。")},
    {kErrorDiskFull, Readable("ディスクの空き領域が足りません。")},
    {kErrorCallNotImplemented, Readable("このシステムではこの機能を使えません。")},
    {kErrorInsufficientBuffer, Readable("データを受け取る領域が小さすぎます。")},
    {kErrorInvalidName, Readable("ファイル名またはフォルダ名が正しくありません。")},
    {kErrorInvalidLevel, Readable("情報レベルの指定が正しくありません。")},
    {kErrorAlreadyExists, Readable("同じものがすでにあるため作成できません。")},
    {kErrorMoreData, Readable("データが受け取る領域に収まりません。")},
    {kErrorNoMoreItems, Readable("これ以上の項目はありません。")},
    {kErrorDirectory, Readable("フォルダ名が正しくありません。")},
    {kErrorInvalidFlags, Readable("フラグの指定が正しくありません。")},
    {kErrorInvalidServiceControl, Readable("このサービスにはその制御を送れません。")},
    {kErrorServiceRequestTimeout, Readable("サービスが時間内に応答しませんでした。")},
    {kErrorServiceAlreadyRunning, Readable("サービスはすでに実行中です。")},
    {kErrorServiceDoesNotExist, Readable("そのサービスはありません。")},
    {kErrorServiceCannotAcceptControl, Readable("サービスはいまその制御を受け付けられません。")},
    {kErrorServiceNotActive, Readable("サービスは開始されていません。")},
    {kErrorDatabaseDoesNotExist, Readable("サービスのデータベースがありません。")},
    {kErrorCancelled, Readable("操作は取り消されました。")},
    {kErrorTimeout, Readable("待ち時間が過ぎたため処理を終えました。")},
    {kRpcServerUnavailable, Readable("スプーラなど必要なサービスが動作していません。")},
    {kErrorPrinterDriverAlreadyInstalled,
     Readable("このプリンタドライバはすでにインストールされています。")},
    {kErrorUnknownPort, Readable("そのポートはありません。")},
    {kErrorUnknownPrinterDriver, Readable("そのプリンタドライバはありません。")},
    {kErrorUnknownPrintProcessor, Readable("そのプリントプロセッサはありません。")},
    {kErrorInvalidPrinterName, Readable("プリンタ名が正しくありません。")},
    {kErrorPrinterAlreadyExists, Readable("同じ名前のプリンタがすでにあります。")},
    {1803, Readable("プリンタへのコマンドが正しくありません。")},
    {kErrorInvalidDatatype, Readable("データ型が正しくありません。")},
    {kErrorInvalidPrinterState,
     Readable("プリンタはいまその操作を受け付けられる状態ではありません。")},
    {kErrorInvalidEnvironment, Readable("環境名が正しくありません。")},
    {1905, Readable("プリンタは削除されています。")},
    {kErrorUnknownPrintMonitor, Readable("そのプリンタモニタはありません。")},
    {3001, Readable("プリンタドライバは使用中です。")},
    {kErrorSplNoStartDoc, Readable("印刷ジョブの文書が開始されていません。")},
    {kErrorPrintMonitorAlreadyInstalled,
     Readable("このプリンタモニタはすでにインストールされています。")},
    {3008, Readable("プリンタモニタは使用中です。")},
    {kErrorExpectedSectionName,
     Readable("セットアップ情報ファイルでセクション名の前に行があります。")},
    {kErrorBadSectionNameLine,
     Readable("セットアップ情報ファイルのセクション名の行が正しくありません。")},
    {kErrorSectionNameTooLong, Readable("セットアップ情報ファイルのセクション名が長すぎます。")},
    {kErrorGeneralSyntax, Readable("セットアップ情報ファイルの書き方に誤りがあります。")},
    {kErrorWrongInfStyle, Readable("セットアップ情報ファイルの形式が違います。")},
    {kErrorSectionNotFound, Readable("セットアップ情報ファイルにそのセクションがありません。")},
    {kErrorLineNotFound, Readable("セットアップ情報ファイルのセクションにその行がありません。")},
};

// Used for every number that has no row in kTexts. It is wrapped in Readable like the rows, so the
// catalogue check finds it and it gets an English form too.
constexpr const char* kGeneralText = Readable("原因の分からないエラーが起きました。");

const std::unordered_map<uint32_t, const char*>& Table() {
  // A function-local static is initialised once, on first use, even when several threads call at
  // the same time. Later calls share the map without a lock, since nothing writes to it
  // afterwards.
  static const std::unordered_map<uint32_t, const char*> table = [] {
    std::unordered_map<uint32_t, const char*> texts;
    // emplace keeps the first row for a number, so if a number were listed twice, the later text
    // would be ignored.
    for (const ErrorText& text : kTexts) texts.emplace(text.code, text.utf8);
    return texts;
  }();
  return table;
}

}  // namespace

// The language is CurrentLanguage(), through the one-argument Text. Example: under English, a
// number with a row gives that row's English form when the catalogue has one and its Japanese text
// otherwise, while an unknown number gives the general text in the same way.
std::string SystemErrorText(uint32_t code) {
  const auto found = Table().find(code);
  return EnglishCatalogue().Text(found != Table().end() ? found->second : kGeneralText);
}

// True only for numbers with a row of their own; the general text does not count.
bool HasSystemErrorText(uint32_t code) { return Table().count(code) != 0; }

}  // namespace platform
