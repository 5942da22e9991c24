/*
 * Builds each interim page on the step page base at fixed pixel positions and sets its StepId
 * after the base constructor has run. Field texts cross between the Qt controls and the wizard's
 * CP932 strings.
 */
#include "wizard/InterimPages.h"

#include <QLineEdit>
#include <QRadioButton>

#include "classlib/TPrinter.h"
#include "classlib/qt/QtText.h"

TfrmOffset2::TfrmOffset2(QWidget* owner) : TfrmOffset0(owner) {
  StepId = 2;
  radioYes = new QRadioButton(QStringLiteral("色ズレ調整印刷を行う"), this);
  radioYes->setObjectName(QStringLiteral("radioYes"));
  radioYes->setGeometry(86, 168, 232, 16);
  // Yes starts checked, so PatternPrintChosen is true unless the person picks No.
  radioYes->setChecked(true);
  radioNo = new QRadioButton(QStringLiteral("色ズレ調整印刷を行わない"), this);
  radioNo->setObjectName(QStringLiteral("radioNo"));
  radioNo->setGeometry(86, 196, 232, 16);
}

bool TfrmOffset2::PatternPrintChosen() const { return radioYes->isChecked(); }

void TfrmOffset2::RefreshPrinterList() { Printer().Refresh(); }

TfrmOffset4::TfrmOffset4(QWidget* owner) : TfrmOffset0(owner) {
  StepId = 4;
  setFixedSize(448, kPageHeight);
  for (int c = 0; c < 3; ++c) {
    editCurValue[c] = new QLineEdit(this);
    // The columns sit 140 pixels apart: x is 98, 238 and 378, with current values at y 180 and
    // corrections at y 210.
    editCurValue[c]->setGeometry(98 + c * 140, 180, 40, 20);
    // A correction field starts as "0".
    editOffset[c] = new QLineEdit(QStringLiteral("0"), this);
    editOffset[c]->setGeometry(98 + c * 140, 210, 40, 20);
  }
}

std::string TfrmOffset4::CurValueText(Colour colour) const {
  // The colour indexes the three-element arrays, so it must be 0, 1 or 2.
  return ToCp932(editCurValue[colour]->text());
}

void TfrmOffset4::SetCurValueText(Colour colour, const std::string& text) {
  editCurValue[colour]->setText(FromCp932(text));
}

std::string TfrmOffset4::OffsetText(Colour colour) const {
  return ToCp932(editOffset[colour]->text());
}

void TfrmOffset4::SetOffsetText(Colour colour, const std::string& text) {
  editOffset[colour]->setText(FromCp932(text));
}

// Reuses the six fields of TfrmOffset4 unchanged; only StepId differs.
TfrmOffset5::TfrmOffset5(QWidget* owner) : TfrmOffset4(owner) { StepId = 5; }

TfrmOffset6::TfrmOffset6(QWidget* owner) : TfrmOffset0(owner) { StepId = 6; }
