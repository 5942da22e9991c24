// TfrmOffset6, step 6: the values the registration job is about to send, for X and Y and for
// cyan, magenta and yellow: the correction always, the current value when the model selector is
// not 1. Each showing rewrites every value from the driver's records; the page writes nothing.
// Next reads "調整実行"; the driver asks for confirmation and sends the job.
#pragma once

#include "wizard/qt/StepPageForm.h"

class QGroupBox;

namespace wizard {

class TfrmOffset6 : public TfrmOffset0 {
 public:
  explicit TfrmOffset6(const WizardRecords& records, QWidget* owner = nullptr);

  // Fills the value labels from the records.
  void ShowValues();

  // By direction (0 X, 1 Y) and colour (Colour): grpCyanX, lblCyanX, lblItem1CyanX, ...
  QGroupBox* grpX = nullptr;
  QGroupBox* grpY = nullptr;
  QGroupBox* grpColour[2][3] = {};
  QLabel* lblColour[2][3] = {};
  QLabel* lblItem1[2][3] = {};
  QLabel* lblText1[2][3] = {};
  QLabel* lblItem2[2][3] = {};
  QLabel* lblText2[2][3] = {};

 protected:
  void SetupPage(QObject* owner) override;
  void FormShow() override;

 private:
  void CreateColourBox(int axis, int colour);
  void SetValueText(QLabel* label, const std::string& text);

  const WizardRecords& records_;
};

}  // namespace wizard
