/*
 * Builds step 3's page on the common step form. A centred group box holds two radio buttons, each
 * with a word-wrapped explanation indented beneath it. "Adjustment needed" starts checked. The
 * driver reads the other button through NoAdjustmentChosen after the page closes.
 */
#include "wizard/qt/AdjustmentPageForm.h"

#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>

#include "classlib/qt/QtText.h"
#include "wizard/core/WizardStrings.h"

namespace wizard {

namespace {

constexpr int kGroupTop = 84;
constexpr int kGroupWidth = 300;
constexpr int kGroupHeight = 154;

QRadioButton* MakeRadio(QWidget* parent, const char* name, const QString& text,
                        const LabelRect& r) {
  auto* radio = new QRadioButton(text, parent);
  radio->setObjectName(QString::fromLatin1(name));
  radio->setGeometry(r.left, r.top, r.width, r.height);
  return radio;
}

// Transparent, fixed size, word wrap.
QLabel* MakeLabel(QWidget* parent, const char* name, const QString& text, const LabelRect& r) {
  auto* label = new QLabel(text, parent);
  label->setObjectName(QString::fromLatin1(name));
  label->setTextFormat(Qt::PlainText);
  label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  label->setWordWrap(true);
  // With a translucent background, the group box shows through the label.
  label->setAttribute(Qt::WA_TranslucentBackground);
  label->setGeometry(r.left, r.top, r.width, r.height);
  return label;
}

}  // namespace

TfrmOffset3::TfrmOffset3(QWidget* owner) : TfrmOffset0(owner) {
  StepId = 3;

  grpStep = new QGroupBox(FormText(EnglishCatalogue(), "調整が必要ですか？"), this);
  grpStep->setObjectName(QStringLiteral("grpStep"));
  // The group is centred on the form's width at construction: for a width W, its left edge is (W -
  // 300) / 2.
  grpStep->setGeometry((width() - kGroupWidth) / 2, kGroupTop, kGroupWidth, kGroupHeight);

  radioYes = MakeRadio(grpStep, "radioYes", FormText(EnglishCatalogue(), "調整が必要です。"),
                       {20, 24, 262, 14});
  // Because this button is checked at construction, a page left with no click answers that an
  // adjustment is needed, and Next leads on to step 4.
  radioYes->setChecked(true);
  lblText1 = MakeLabel(grpStep, "lblText1",
                       FormText(EnglishCatalogue(),
                                "色ズレ調整印刷の結果、現在の色ズレ確認パターンと、「正」の"
                                "色ズレ確認パターンとで、明らかに違いが見られるものがある場合"
                                "には、調整が必要です。"),
                       {28, 42, 262, 42});
  radioNo = MakeRadio(grpStep, "radioNo",
                      FormText(EnglishCatalogue(), "調整の必要はありません。調整を完了します。"),
                      {20, 94, 262, 14});
  lblText2 = MakeLabel(
      grpStep, "lblText2",
      FormText(EnglishCatalogue(),
               "色ズレ調整印刷の結果、正しく調整されている場合にはプログラムを終了します。"),
      {28, 112, 262, 42});
}

// Only radioNo is read. Both buttons are children of grpStep, so Qt's auto-exclusivity keeps
// exactly one of them checked, and radioYes starts checked.
bool TfrmOffset3::NoAdjustmentChosen() const { return radioNo->isChecked(); }

}  // namespace wizard
