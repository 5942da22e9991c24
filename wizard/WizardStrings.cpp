/*
 * Holds the wizard's texts in one table keyed by the header's ids plus the driver names 513 and
 * 514. The table is built on the first call and shared by every caller through the returned
 * reference. Both document ids map to the same text.
 */
#include "wizard/WizardStrings.h"

TStringTable& WizardStrings() {
  // A function-local static, built once on first use; C++ makes that initialisation thread-safe.
  static TStringTable table{
      {kStringGuidanceX,
       "印刷されたＸ座標色ズレ調整の印刷結果を参照して、それぞれの値を設定してください。\n"
       "現在設定値：色ズレ確認ﾊﾟﾀｰﾝの上に印刷された「現在設定値＝」の数値\n"
       "補　正　値：｢正｣と最も近い色ズレ確認ﾊﾟﾀｰﾝの中に印字されている数値"},
      {kStringGuidanceY,
       "印刷されたＹ座標色ズレ調整の印刷結果を参照して、それぞれの値を設定してください。\n"
       "現在設定値：色ズレ確認ﾊﾟﾀｰﾝの上に印刷された「現在設定値＝」の数値\n"
       "補　正　値：｢正｣と最も近い色ズレ確認ﾊﾟﾀｰﾝの中に印字されている数値"},
      {kStringGuidanceRelativeX,
       "印刷されたＸ座標色ズレ調整の印刷結果を参照して、それぞれの値を設定してください。\n"
       "補　正　値：｢正｣と最も近い色ズレ確認ﾊﾟﾀｰﾝの中に印字されている数値"},
      {kStringGuidanceRelativeY,
       "印刷されたＹ座標色ズレ調整の印刷結果を参照して、それぞれの値を設定してください。\n"
       "補　正　値：｢正｣と最も近い色ズレ確認ﾊﾟﾀｰﾝの中に印字されている数値"},
      // Accepted driver names: ids 257 to 264 and 513 to 520; only these two are defined.
      {513, "ORVELLA Color Lumetra QZ"},
      {514, "Color Lumetra QZ"},
      {kStringInstallDriverFirst, "調整を行う前にプリンタドライバをインストールしてください。"},
      {kStringSelectPrinter, "調整を行うプリンタを選択してください。"},
      {kStringCurrentRange, "現在設定値の有効範囲は"},
      {kStringCorrectionRange, "補正値の有効範囲は-8～8です。"},
      {kStringSumOutOfRange, "現在設定値と補正値の合計が範囲外です。"},
      {kStringRangeEnd, "です。"},
      {kStringEnterValidValue, "有効な値を設定してください。"},
      {kStringSendFailed, "送信に失敗しました。"},
      {kStringRegistrationDocument, "色ズレ調整"},
      {kStringPatternDocument, "色ズレ調整"},
  };
  return table;
}
