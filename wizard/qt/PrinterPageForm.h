// TfrmOffset2, step 2: the printer that both jobs go to, and whether the check sheets are printed
// now. It offers the printers whose driver is this printer's (or, with "全てのプリンタを表示",
// every printer) as "name, on port"; choosing one makes it the current printer at once and sets
// the hidden model selector. Next with no printer chosen shows message 772 and keeps the page
// open. The lists and the choice are the logic's (PrinterChoice.h).
#pragma once

#include "wizard/qt/StepPageForm.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QRadioButton;

namespace wizard {

class TfrmOffset2 : public TfrmOffset0, public PrinterPage {
 public:
  explicit TfrmOffset2(QWidget* owner = nullptr);

  // PrinterPage
  int ModelSelector() const override;
  bool PatternPrintChosen() const override;
  void RefreshPrinterList() override;

  QGroupBox* grpStep = nullptr;
  QRadioButton* radioYes = nullptr;
  QRadioButton* radioNo = nullptr;
  QComboBox* cmbAllPrinters = nullptr;
  QGroupBox* grpPrinter = nullptr;
  QLabel* lblDrivers = nullptr;
  QComboBox* cmbDrivers = nullptr;
  QCheckBox* chkAll = nullptr;
  QComboBox* cmbPrinters = nullptr;
  QLabel* lblPrinter = nullptr;

  void chkAllClick();
  void cmbPrintersChange();

 protected:
  void SetupPage(QObject* owner) override;
  void btnNextClick() override;

 private:
  void CreatePrinterBox();
  void CreatePatternChoice();
  uintptr_t OwnerId();
};

}  // namespace wizard
