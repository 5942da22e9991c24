// TfrmOffset1, step 1: the introduction. It says when the adjustment is made; Back is disabled
// and Next reads "調整開始".
#pragma once

#include "wizard/qt/StepPageForm.h"

class QGroupBox;

namespace wizard {

class TfrmOffset1 : public TfrmOffset0 {
 public:
  explicit TfrmOffset1(QWidget* owner = nullptr);

  QGroupBox* grpStep1 = nullptr;
  QLabel* lblItem1 = nullptr;
  QLabel* lblText1 = nullptr;
  QLabel* lblItem2 = nullptr;
  QLabel* lblText2 = nullptr;
};

}  // namespace wizard
