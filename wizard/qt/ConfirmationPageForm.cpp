/*
 * Builds step 6's read-only summary. Two group boxes, one per axis, each hold three colour boxes.
 * Each colour box has a coloured title bar, a current-value row and a correction row. The
 * constructor creates the widgets and names them after colour and axis; SetupPage gives the boxes
 * their positions. FormShow hides the current-value rows under the relative model, then ShowValues
 * rewrites every value label from the WizardRecords given to the constructor. That object must
 * outlive the page, because only a reference is kept.
 */
#include "wizard/qt/ConfirmationPageForm.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

#include "classlib/qt/JapaneseFonts.h"
#include "classlib/qt/QtText.h"
#include "wizard/core/ModelIndex.h"
#include "wizard/core/ValueText.h"
#include "wizard/core/WizardStrings.h"

namespace wizard {

namespace {

constexpr int kAxisBoxLefts[2] = {28, 196};
constexpr int kAxisBoxTop = 56;
constexpr int kAxisBoxWidth = 168;
constexpr int kAxisBoxHeight = 182;
// The box tops are 56 apart and each box is 49 high, which leaves 7 pixels between colour boxes.
constexpr int kColourBoxTops[3] = {14, 70, 126};
constexpr int kColourBoxLeft = 14;
constexpr int kColourBoxWidth = 140;
constexpr int kColourBoxHeight = 49;
constexpr int kValueRight = 126;  // both values end here, one under the other
constexpr int kFixedPitchPixels = 11;

const char* const kColourNames[3] = {"Cyan", "Magenta", "Yellow"};
const char* const kAxisLetters[2] = {"X", "Y"};

struct TitleBar {
  const char* text;
  QPalette::ColorRole textRole;
  QColor textColour;  // when the role is not the window text's
  QColor background;
};
// The entries are indexed by Colour. Cyan and magenta get white text set explicitly. Yellow's
// WindowText role leaves the palette's own text colour in place on its yellow background.
const TitleBar kTitleBars[3] = {
    {platform::Readable("ｼｱﾝ"), QPalette::NoRole, Qt::white, QColor(0, 0, 255)},
    {platform::Readable("ﾏｾﾞﾝﾀ"), QPalette::NoRole, Qt::white, QColor(255, 0, 255)},
    {platform::Readable("ｲｴﾛｰ"), QPalette::WindowText, QColor(), QColor(255, 255, 0)},
};

// The order is prefix, colour, axis: Name("lbl", 1, 0) gives "lblCyanY".
QString Name(const char* prefix, int axis, int colour) {
  return QString::fromLatin1(prefix) + QString::fromLatin1(kColourNames[colour]) +
         QString::fromLatin1(kAxisLetters[axis]);
}

QLabel* MakeLabel(QWidget* parent, const QString& name, const QString& text, int left, int top,
                  int width, int height) {
  auto* label = new QLabel(text, parent);
  label->setObjectName(name);
  label->setTextFormat(Qt::PlainText);
  label->setGeometry(left, top, width, height);
  return label;
}

QFont FixedPitchFont() {
  QFont font = JapaneseFont(QStringLiteral("ＭＳ ゴシック"), 8);
  // The pixel size set here overrides the point size 8 given to JapaneseFont, so box text is 11
  // pixels at any screen resolution.
  font.setPixelSize(kFixedPitchPixels);
  return font;
}

}  // namespace

TfrmOffset6::TfrmOffset6(const WizardRecords& records, QWidget* owner)
    : TfrmOffset0(owner), records_(records) {
  StepId = 6;
  setFixedSize(kPageWidth, kPageHeight);
  grpX = new QGroupBox(FormText(EnglishCatalogue(), "Ｘ座標"), this);
  grpX->setObjectName(QStringLiteral("grpX"));
  grpY = new QGroupBox(FormText(EnglishCatalogue(), "Ｙ座標"), this);
  grpY->setObjectName(QStringLiteral("grpY"));
  for (int axis = 0; axis < 2; ++axis) {
    for (int colour = 0; colour < 3; ++colour) CreateColourBox(axis, colour);
  }
}

void TfrmOffset6::CreateColourBox(int axis, int colour) {
  // Each colour box is parented to its axis box, so the geometry given later in SetupPage is
  // relative to grpX or grpY.
  QGroupBox* box = new QGroupBox(axis == 0 ? grpX : grpY);
  box->setObjectName(Name("grp", axis, colour));
  // Labels created afterwards inside the box inherit this font, since none of them sets its own.
  box->setFont(FixedPitchFont());
  grpColour[axis][colour] = box;

  const TitleBar& bar = kTitleBars[colour];
  QLabel* title = MakeLabel(box, Name("lbl", axis, colour), FormText(EnglishCatalogue(), bar.text),
                            14, 0, 112, 14);
  title->setAlignment(Qt::AlignCenter);
  title->setAutoFillBackground(true);
  QPalette palette = title->palette();
  palette.setColor(QPalette::Window, bar.background);
  if (bar.textRole == QPalette::NoRole) palette.setColor(QPalette::WindowText, bar.textColour);
  title->setPalette(palette);
  lblColour[axis][colour] = title;

  lblItem1[axis][colour] = MakeLabel(box, Name("lblItem1", axis, colour),
                                     FormText(EnglishCatalogue(), "現在設定値："), 14, 16, 84, 14);
  lblText1[axis][colour] =
      MakeLabel(box, Name("lblText1", axis, colour), QString(), 98, 16, 28, 28);
  lblItem2[axis][colour] = MakeLabel(box, Name("lblItem2", axis, colour),
                                     FormText(EnglishCatalogue(), "補　正　値："), 14, 30, 84, 14);
  lblText2[axis][colour] =
      MakeLabel(box, Name("lblText2", axis, colour), QString(), 98, 30, 28, 14);
  for (QLabel* value : {lblText1[axis][colour], lblText2[axis][colour]}) {
    value->setAlignment(Qt::AlignRight | Qt::AlignTop);
  }
}

void TfrmOffset6::SetupPage(QObject* /*owner*/) {
  for (int axis = 0; axis < 2; ++axis) {
    QGroupBox* axisBox = axis == 0 ? grpX : grpY;
    axisBox->setGeometry(kAxisBoxLefts[axis], kAxisBoxTop, kAxisBoxWidth, kAxisBoxHeight);
    for (int colour = 0; colour < 3; ++colour) {
      QGroupBox* box = grpColour[axis][colour];
      // Colour boxes carry no title; the coloured label at their top serves as one.
      box->setTitle(QString());
      box->setGeometry(kColourBoxLeft, kColourBoxTops[colour], kColourBoxWidth, kColourBoxHeight);
    }
  }
}

void TfrmOffset6::FormShow() {
  // Under kModelRelative, both the caption and the value of every current-value row are hidden;
  // the correction rows always show.
  const bool showCurrent = records_.CurrentModelIndex() != kModelRelative;
  for (int axis = 0; axis < 2; ++axis) {
    for (int colour = 0; colour < 3; ++colour) {
      lblItem1[axis][colour]->setVisible(showCurrent);
      lblText1[axis][colour]->setVisible(showCurrent);
    }
  }
  ShowValues();
  // The first focus is on "調整実行", whose confirmation box guards the job; never on Exit.
  btnNext->setFocus();
}

void TfrmOffset6::SetValueText(QLabel* label, const std::string& text) {
  // The label fits its text and keeps its right edge.
  label->setText(FromCp932(text));
  // adjustSize fits the width to the text. Placing the left at kValueRight minus that width keeps
  // the right edge at 126, so a text 20 pixels wide starts at 106.
  label->adjustSize();
  label->move(kValueRight - label->width(), label->y());
}

void TfrmOffset6::ShowValues() {
  const bool showCurrent = records_.CurrentModelIndex() != kModelRelative;
  for (int axis = 0; axis < 2; ++axis) {
    const AxisValues& values = axis == 0 ? records_.RecordX() : records_.RecordY();
    for (int colour = 0; colour < 3; ++colour) {
      // When current values are not shown, those labels keep their old text, but FormShow has
      // hidden them.
      if (showCurrent) SetValueText(lblText1[axis][colour], CurrentText(values.Current[colour]));
      SetValueText(lblText2[axis][colour], CorrectionText(values.Correction[colour]));
    }
  }
}

}  // namespace wizard
