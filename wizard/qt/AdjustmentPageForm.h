// TfrmOffset3, step 3: is an adjustment needed? Two radio buttons answer; Next reads "確認". The
// driver ends the wizard on Next when "no adjustment" is chosen.
#pragma once

#include "wizard/qt/StepPageForm.h"

class QGroupBox;
class QRadioButton;

namespace wizard {

class TfrmOffset3 : public TfrmOffset0, public AdjustmentPage {
 public:
  explicit TfrmOffset3(QWidget* owner = nullptr);

  bool NoAdjustmentChosen() const override;

  QGroupBox* grpStep = nullptr;
  QLabel* lblText1 = nullptr;
  QLabel* lblText2 = nullptr;
  QRadioButton* radioYes = nullptr;
  QRadioButton* radioNo = nullptr;
};

}  // namespace wizard
