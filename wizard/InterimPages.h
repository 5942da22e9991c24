// Plain forms of steps 2, 4, 5 and 6, enough to walk the wizard from the first page to the
// registration job: the frame of the step page base with its title and guidance, the pattern
// choice of the printer page, the six fields of an offset page. The printer lists, the model
// selector, the checks and the picture of the offset pages and the summary of the confirmation
// page are not here: the printer page keeps the current printer and gives the model selector 0.
#pragma once

#include "wizard/Frmstep0Form.h"

class QLineEdit;
class QRadioButton;

class TfrmOffset2 : public TfrmOffset0, public PrinterPage {
 public:
  explicit TfrmOffset2(QWidget* owner = nullptr);

  int ModelSelector() const override { return 0; }
  bool PatternPrintChosen() const override;
  void RefreshPrinterList() override;

  QRadioButton* radioYes = nullptr;
  QRadioButton* radioNo = nullptr;
};

class TfrmOffset4 : public TfrmOffset0, public OffsetPage {
 public:
  explicit TfrmOffset4(QWidget* owner = nullptr);

  std::string CurValueText(Colour colour) const override;
  void SetCurValueText(Colour colour, const std::string& text) override;
  std::string OffsetText(Colour colour) const override;
  void SetOffsetText(Colour colour, const std::string& text) override;

  QLineEdit* editCurValue[3] = {};
  QLineEdit* editOffset[3] = {};
};

class TfrmOffset5 : public TfrmOffset4 {
 public:
  explicit TfrmOffset5(QWidget* owner = nullptr);
};

class TfrmOffset6 : public TfrmOffset0 {
 public:
  explicit TfrmOffset6(QWidget* owner = nullptr);
};
