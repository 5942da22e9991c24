/*
 * Builds the wizard's string table on the first call, as a function-local static that pairs
 * numeric ids with texts. It also gives the English catalogue's lookups for single texts and for
 * the title. Most entries pass through Translated. The second driver group's two names and the
 * registration and pattern document names are stored as written. The ids follow the scheme of
 * WizardStrings.h: step titles from 0, guidance from 16, then the relative-variant guidance, the
 * driver group, the message texts and the button captions.
 */
#include "wizard/core/WizardStrings.h"

namespace wizard {

TStringTable& WizardStrings() {
  // A static local is constructed once, on the first call, and C++ makes that construction
  // thread-safe. Every caller receives a non-const reference to the same table, so a change by one
  // caller is seen by all.
  static TStringTable table{
      EnglishCatalogue(),
      {
          {0, Translated("■色ズレ調整")},
          {1, Translated("■色ズレ調整")},
          {2, Translated("■色ズレ調整印刷・現在の調整状態の確認")},
          {3, Translated("■現在の設定状態の確認")},
          {4, Translated("■Ｘ座標の調整")},
          {5, Translated("■Ｙ座標の調整")},
          {6, Translated("■調整の実行")},
          {16, Translated("色ズレ調整ガイダンス")},
          {17, Translated("色ズレ調整は、ORVELLA Color Lumetra "
                          "QZのシアン、マゼンタ、イエローのそれぞれの定着位置を調整します。\n"
                          "以下のようなときに実行します。")},
          {18, Translated("色ズレ調整印刷を行って、プリンタの色ごとの印刷位置と、現在の調整状態を確"
                          "認できます。")},
          {19, Translated("印刷されたＸ・Ｙ座標用の２枚の色ズレ調整印刷を参照して、現在の状態を確認"
                          "します。\n")},
          {20,
           Translated(
               "印刷されたＸ座標色ズレ調整の印刷結果を参照して、それぞれの値を設定してください。\n"
               "現在設定値：色ズレ確認ﾊﾟﾀｰﾝの上に印刷された「現在設定値＝」の数値\n"
               "補　正　値：｢正｣と最も近い色ズレ確認ﾊﾟﾀｰﾝの中に印字されている数値")},
          {21,
           Translated(
               "印刷されたＹ座標色ズレ調整の印刷結果を参照して、それぞれの値を設定してください。\n"
               "現在設定値：色ズレ確認ﾊﾟﾀｰﾝの上に印刷された「現在設定値＝」の数値\n"
               "補　正　値：｢正｣と最も近い色ズレ確認ﾊﾟﾀｰﾝの中に印字されている数値")},
          {22, Translated("以下の設定でプリンタを調整します。")},
          {kStringRelativeGuidanceX,
           Translated(
               "印刷されたＸ座標色ズレ調整の印刷結果を参照して、それぞれの値を設定してください。\n"
               "補　正　値：｢正｣と最も近い色ズレ確認ﾊﾟﾀｰﾝの中に印字されている数値")},
          {kStringRelativeGuidanceY,
           Translated(
               "印刷されたＹ座標色ズレ調整の印刷結果を参照して、それぞれの値を設定してください。\n"
               "補　正　値：｢正｣と最も近い色ズレ確認ﾊﾟﾀｰﾝの中に印字されている数値")},
          {kStringSecondDriverGroup, "ORVELLA Color Lumetra QZ"},
          {kStringSecondDriverGroup + 1, "Color Lumetra QZ"},
          {kStringConfirmPatternPrint, Translated("色ズレ調整印刷を実行します。")},
          {kStringConfirmRegistration, Translated("色ズレ調整を実行します。")},
          {kStringNoPrinterDriver,
           Translated("調整を行う前にプリンタドライバをインストールしてください。")},
          {kStringSelectPrinter, Translated("調整を行うプリンタを選択してください。")},
          {kStringCurValueRange, Translated("現在設定値の有効範囲は")},
          {kStringOffsetRange, Translated("補正値の有効範囲は-8～8です。")},
          {kStringSumOutOfRange, Translated("現在設定値と補正値の合計が範囲外です。")},
          {kStringRangeEnd, Translated("です。")},
          {kStringInvalidValue, Translated("有効な値を設定してください。")},
          {kStringSendFailed, Translated("送信に失敗しました。")},
          {kStringRegistrationDocument, "色ズレ調整"},
          {kStringPatternDocument, "色ズレ調整"},
          {kStringExitCaption, Translated("終了")},
          {kStringBackCaption, Translated("< 戻る ")},
          {kStringNextCaption, Translated("次へ >")},
          {kStringHelpCaption, Translated("ヘルプ(&H)")},
          {kStringStartCaption, Translated("調整開始")},
          {kStringConfirmCaption, Translated("確認")},
          {kStringCalibrateCaption, Translated("調整実行")},
      }};
  return table;
}

// The lookup key is the Japanese UTF-8 text itself. The result comes from the English catalogue
// for the given language.
std::string UiText(const char* utf8, platform::Language language) {
  return EnglishCatalogue().Text(utf8, language);
}

// The default language argument is evaluated on each call, so the title follows the process
// language at the time of the call.
std::string WizardTitle() { return UiText("ORVELLA Color Lumetra QZ色ズレ調整"); }

}  // namespace wizard
