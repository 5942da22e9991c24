/*
 * Builds step 1's page on the common step form. An untitled, centred group box holds two headings,
 * each followed by an indented, word-wrapped explanation of when an adjustment is run.
 */
#include "wizard/qt/IntroPageForm.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

#include "classlib/qt/QtText.h"
#include "wizard/core/WizardStrings.h"

namespace wizard {

namespace {

constexpr int kGroupTop = 100;
constexpr int kGroupWidth = 260;
constexpr int kGroupHeight = 124;

QLabel* MakeLabel(QWidget* parent, const char* name, const QString& text, const LabelRect& r) {
  auto* label = new QLabel(text, parent);
  label->setObjectName(QString::fromLatin1(name));
  label->setTextFormat(Qt::PlainText);
  label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  label->setWordWrap(true);
  label->setGeometry(r.left, r.top, r.width, r.height);
  return label;
}

}  // namespace

TfrmOffset1::TfrmOffset1(QWidget* owner) : TfrmOffset0(owner) {
  StepId = 1;
  // Step 1 has no previous page. MoveBy would also leave step 1 in place on Back.
  btnPrev->setEnabled(false);

  grpStep1 = new QGroupBox(QString(), this);
  grpStep1->setObjectName(QStringLiteral("grpStep1"));
  // The group is centred on the form's width at construction: for a width W, its left edge is (W -
  // 260) / 2.
  grpStep1->setGeometry((width() - kGroupWidth) / 2, kGroupTop, kGroupWidth, kGroupHeight);

  // Headings sit at left 8 and explanations at left 16, so each explanation is indented under its
  // heading.
  lblItem1 = MakeLabel(grpStep1, "lblItem1", FormText(EnglishCatalogue(), "プリンタの導入時"),
                       {8, 12, 232, 16});
  lblText1 = MakeLabel(
      grpStep1, "lblText1",
      FormText(EnglishCatalogue(), "初めてプリンタを使用するときに、プリンタの調整を行います。"),
      {16, 26, 232, 42});
  lblItem2 = MakeLabel(grpStep1, "lblItem2", FormText(EnglishCatalogue(), "消耗品の装着時"),
                       {8, 60, 232, 16});
  lblText2 = MakeLabel(grpStep1, "lblText2",
                       FormText(EnglishCatalogue(),
                                "トナーやドラムを交換したときなどに発生した、上下左右方向の"
                                "色ごとの位置ズレを調整します。"),
                       {16, 74, 232, 42});
}

}  // namespace wizard
