#include "wizard/WizardStrings.h"

TStringTable& WizardStrings() {
  static TStringTable table{
      {kStringSendFailed, "送信に失敗しました。"},
      {kStringRegistrationDocument, "色ズレ調整"},
      {kStringPatternDocument, "色ズレ調整"},
  };
  return table;
}
