/*
 * Builds the updater's string table once, on first use, from the English catalogue and the
 * Japanese entries, and supplies shown texts and the window caption.
 */
#include "updater/core/UpdaterStrings.h"

#include "platform/CodePage.h"

namespace updater {

TStringTable& UpdaterStrings() {
  // Entries 1 and 2 are "name=value" driver-table lines that SeedDriverTable copies from string 1
  // up to the first missing one.
  static TStringTable table{
      EnglishCatalogue(),
      {
          {1, "ORVELLA Printer Driver=0"},
          {2, "ORVELLA Color Lumetra QZ=1,1"},
          {kStringOpenFilter,
           Translated("本体制御ソフトウェア(*.QZF;QZ_)|*.QZF;*.QZ_|全てのファイル(*.*)|*.*")},
          {kStringInitializeMemory,
           Translated(
               "ﾌﾟﾘﾝﾀの設定ﾒﾓﾘの初期化を行うと、現在ﾌﾟﾘﾝﾀに設定されている内容は全て初期化されます。"
               "ｽﾃｰﾀｽｼｰﾄを印刷し、現在の設定内容を確認しておくことをお薦めします。\n"
               "OKボタンを押すと、ﾃﾞｰﾀの送信を開始します。")},
          {kStringKeepMemory,
           Translated(
               "ﾌﾟﾘﾝﾀの設定ﾒﾓﾘの初期化を行わないと、次回ﾌﾟﾘﾝﾀ起動時に「ｾｯﾃｲﾅｲﾖｳｲｼﾞｮｳ」のﾒｯｾｰｼﾞが"
               "表示される場合があります。\n"
               "「ｾｯﾃｲﾅｲﾖｳｲｼﾞｮｳ」の状態を解除するには、ﾌﾟﾘﾝﾀの操作ﾊﾟﾈﾙで設定初期化の操作を行って"
               "ください。\n"
               "設定初期化の方法については、ヘルプをご覧ください。\n"
               "OKボタンを押すと、ﾃﾞｰﾀの送信を開始します。")},
      }};
  return table;
}

std::string UiText(const char* utf8, platform::Language language) {
  return EnglishCatalogue().Text(utf8, language);
}

const std::string& UpdaterTitle() {
  static const std::string japanese = platform::Utf8ToCp932("ORVELLA Color Lumetra QZﾊﾞｰｼﾞｮﾝｱｯﾌﾟ");
  static const std::string english =
      UiText("ORVELLA Color Lumetra QZﾊﾞｰｼﾞｮﾝｱｯﾌﾟ", platform::Language::kEnglish);
  // Both captions are built once, and the one returned is chosen by the language current at each
  // call.
  return platform::CurrentLanguage() == platform::Language::kJapanese ? japanese : english;
}

}  // namespace updater
