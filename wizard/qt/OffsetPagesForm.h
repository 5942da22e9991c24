// TfrmOffset4 (step 4, the X direction) and TfrmOffset5 (step 5, the Y direction): per colour a
// current-value field, a correction field and up/down buttons, under a view onto the sample sheet
// that scrolls to the band of the field being edited, with a blinking red ellipse around the spot
// where that value is read. Next checks the six fields (OffsetChecks.h); Back and Exit do not.
//
// For the relative command variant (model selector 1) the current-value row is hidden, its fields
// read "0", and the buttons step by half units; otherwise they step by whole units. The rules of
// typing, stepping and checking are the logic's (OffsetKeyFilter.h, CorrectionStepping.h,
// OffsetChecks.h); the sheet and the marker geometry are SampleSheet.h's.
//
// The sheet scrolls under program control only: the view takes no input and its scroll bar lies
// under a white panel.
//
// Chosen here: the guidance lines lie 12 pixels apart, as the page's 9-point design font sets
// them; the substitute font's own line spacing would push the last line under the view. The
// fields keep their designed height of 14 pixels with a thin border and no inner margin.
#pragma once

#include <string>

#include "wizard/core/ModelIndex.h"
#include "wizard/core/OffsetChecks.h"
#include "wizard/core/SampleSheet.h"
#include "wizard/qt/StepPageForm.h"

class QGroupBox;
class QLineEdit;
class QScrollArea;
class QTimer;

namespace wizard {

class TUpDown;

class TfrmOffset4 : public TfrmOffset0, public OffsetPage {
 public:
  explicit TfrmOffset4(const WizardRecords& records, QWidget* owner = nullptr);

  // OffsetPage
  std::string CurValueText(Colour colour) const override;
  void SetCurValueText(Colour colour, const std::string& text) override;
  std::string OffsetText(Colour colour) const override;
  void SetOffsetText(Colour colour, const std::string& text) override;

  // The page's guidance for its step and the model selector.
  virtual void SetGuidance();

  // The timer's tick: one step of the scroll animation, or, once arrived, the marker blinking.
  void Timer1Timer();

  QTimer* Timer1 = nullptr;
  QScrollArea* scrOffsetPrint = nullptr;
  QLabel* imgOffsetPrint = nullptr;
  // By colour (Colour): grpCyan, lblCyan, editCurValueCyan, editOffsetCyan, spinOffsetCyan, ...
  QGroupBox* grpColour[3] = {};
  QLabel* lblColour[3] = {};
  QLineEdit* editCurValue[3] = {};
  QLineEdit* editOffset[3] = {};
  TUpDown* spinOffset[3] = {};
  QLabel* lblItem1[3] = {};
  QLabel* lblItem2[3] = {};
  QWidget* Panel1 = nullptr;
  QWidget* shapePointCircle = nullptr;
  QLabel* lblCurValue = nullptr;

  int32_t RangeHigh = kCurValueHigh;
  int32_t RangeLow = kCurValueLow;

  // Where the view is going and what the marker surrounds; kept between showings.
  int ScrollTargetPosition = 0;
  MarkerKind Marker = MarkerKind::kCorrectionRow;

  // The resource folder the sample sheets are loaded from; a test may point it elsewhere.
  static QString PictureFolder;

 protected:
  void SetupPage(QObject* owner) override;
  void FormShow() override;
  void btnNextClick() override;
  bool eventFilter(QObject* watched, QEvent* event) override;

  const WizardRecords& records_;

 private:
  void CreateColourBox(int colour);
  void LoadPicture();
  void LayOutView();
  void CoverScrollBar();
  void PointAtBand(QLineEdit* field, int target);
  void StartScroll();
  bool editValueKeyPress(QLineEdit* field, const QString& typed);
  void editOffsetExit(int colour);
  void FieldEntered(QLineEdit* field);
  void spinOffsetClick(int colour, bool up);
  bool Relative() const { return records_.CurrentModelIndex() == kModelRelative; }
  uintptr_t OwnerId();
};

class TfrmOffset5 : public TfrmOffset4 {
 public:
  explicit TfrmOffset5(const WizardRecords& records, QWidget* owner = nullptr);
};

}  // namespace wizard
