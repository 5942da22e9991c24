#include "wizard/core/WizardStrings.h"

namespace wizard {

TStringTable& WizardStrings() {
  static TStringTable table{
      {0, "■色ズレ調整"},
      {1, "■色ズレ調整"},
      {2, "■色ズレ調整印刷・現在の調整状態の確認"},
      {3, "■現在の設定状態の確認"},
      {4, "■Ｘ座標の調整"},
      {5, "■Ｙ座標の調整"},
      {6, "■調整の実行"},
      {16, "色ズレ調整ガイダンス"},
      {17,
       "色ズレ調整は、ORVELLA Color Lumetra "
       "QZのシアン、マゼンタ、イエローのそれぞれの定着位置を調整します。\n"
       "以下のようなときに実行します。"},
      {18, "色ズレ調整印刷を行って、プリンタの色ごとの印刷位置と、現在の調整状態を確認できます。"},
      {19, "印刷されたＸ・Ｙ座標用の２枚の色ズレ調整印刷を参照して、現在の状態を確認します。\n"},
      {20,
       "印刷されたＸ座標色ズレ調整の印刷結果を参照して、それぞれの値を設定してください。\n"
       "現在設定値：色ズレ確認ﾊﾟﾀｰﾝの上に印刷された「現在設定値＝」の数値\n"
       "補　正　値：｢正｣と最も近い色ズレ確認ﾊﾟﾀｰﾝの中に印字されている数値"},
      {21,
       "印刷されたＹ座標色ズレ調整の印刷結果を参照して、それぞれの値を設定してください。\n"
       "現在設定値：色ズレ確認ﾊﾟﾀｰﾝの上に印刷された「現在設定値＝」の数値\n"
       "補　正　値：｢正｣と最も近い色ズレ確認ﾊﾟﾀｰﾝの中に印字されている数値"},
      {22, "以下の設定でプリンタを調整します。"},
      {kStringRelativeGuidanceX,
       "印刷されたＸ座標色ズレ調整の印刷結果を参照して、それぞれの値を設定してください。\n"
       "補　正　値：｢正｣と最も近い色ズレ確認ﾊﾟﾀｰﾝの中に印字されている数値"},
      {kStringRelativeGuidanceY,
       "印刷されたＹ座標色ズレ調整の印刷結果を参照して、それぞれの値を設定してください。\n"
       "補　正　値：｢正｣と最も近い色ズレ確認ﾊﾟﾀｰﾝの中に印字されている数値"},
      {kStringSecondDriverGroup, "ORVELLA Color Lumetra QZ"},
      {kStringSecondDriverGroup + 1, "Color Lumetra QZ"},
      {kStringConfirmPatternPrint, "色ズレ調整印刷を実行します。"},
      {kStringConfirmRegistration, "色ズレ調整を実行します。"},
      {kStringNoPrinterDriver, "調整を行う前にプリンタドライバをインストールしてください。"},
      {kStringSelectPrinter, "調整を行うプリンタを選択してください。"},
      {kStringCurValueRange, "現在設定値の有効範囲は"},
      {kStringOffsetRange, "補正値の有効範囲は-8～8です。"},
      {kStringSumOutOfRange, "現在設定値と補正値の合計が範囲外です。"},
      {kStringRangeEnd, "です。"},
      {kStringInvalidValue, "有効な値を設定してください。"},
      {kStringSendFailed, "送信に失敗しました。"},
      {kStringRegistrationDocument, "色ズレ調整"},
      {kStringPatternDocument, "色ズレ調整"},
      {kStringExitCaption, "終了"},
      {kStringBackCaption, "< 戻る "},
      {kStringNextCaption, "次へ >"},
      {kStringHelpCaption, "ヘルプ(&H)"},
      {kStringStartCaption, "調整開始"},
      {kStringConfirmCaption, "確認"},
      {kStringCalibrateCaption, "調整実行"},
  };
  return table;
}

}  // namespace wizard
