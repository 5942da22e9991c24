/*
 * Builds and drives the X and Y offset pages: the constructor lays out a scrolled sample sheet, a
 * white panel over its scroll bar and three colour boxes, and SetupPage then sizes the view and
 * loads the picture. Focusing a field sets ScrollTargetPosition and Marker and starts Timer1,
 * which scrolls the view step by step and then switches to blinking the red ellipse. A filter on
 * the six fields routes key presses, focus entry and focus exit to the typing, scrolling and
 * plus-sign rules. The text crosses to the logic as CP932 strings in both directions.
 */
#include "wizard/qt/OffsetPagesForm.h"

#include <QApplication>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>

#include "classlib/MessageBox.h"
#include "classlib/TApplication.h"
#include "classlib/qt/QtText.h"
#include "platform/CodePage.h"
#include "wizard/core/CorrectionStepping.h"
#include "wizard/core/OffsetChecks.h"
#include "wizard/core/OffsetKeyFilter.h"
#include "wizard/core/WizardStrings.h"
#include "wizard/qt/UpDown.h"

namespace wizard {

namespace {

constexpr int kOffsetPageWidth = 448;
constexpr int kRelativeStep = 5;  // tenths: half units
constexpr int kAbsoluteStep = 10;
constexpr int kGuidanceLineHeight = 12;

// The lefts are 140 apart, one box width, so the boxes touch: 14 to 154, 154 to 294, and 294 to
// 434, leaving 14 pixels at the right of the 448-pixel page.
constexpr int kColourBoxLefts[3] = {14, 154, 294};
constexpr int kColourBoxTop = 168;
constexpr int kColourBoxWidth = 140;
constexpr int kColourBoxHeight = 84;

const char* const kColourNames[3] = {"Cyan", "Magenta", "Yellow"};

struct TitleBar {
  const char* text;
  QColor textColour;
  QColor background;
};
const TitleBar kTitleBars[3] = {
    {platform::Readable("ｼｱﾝ"), Qt::white, QColor(0, 0, 255)},
    {platform::Readable("ﾏｾﾞﾝﾀ"), Qt::white, QColor(255, 0, 255)},
    {platform::Readable("ｲｴﾛｰ"), Qt::black, QColor(255, 255, 0)},
};

// Small fields as designed: a thin border, no inner margin, grey when disabled.
const QString kFieldStyle = QStringLiteral(
    "QLineEdit { border: 1px solid #808080; padding: 0px; background: white; }"
    "QLineEdit:disabled { background: #c0c0c0; }");

// For example, Name("grp", 0) gives "grpCyan", matching the naming listed beside the arrays in the
// header.
QString Name(const char* prefix, int colour) {
  return QString::fromLatin1(prefix) + QString::fromLatin1(kColourNames[colour]);
}

// The marker: an ellipse drawn with a red pen 2 pixels wide, transparent inside.
class PointCircle : public QWidget {
 public:
  explicit PointCircle(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
  }

 protected:
  void paintEvent(QPaintEvent* /*event*/) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Qt::red, 2));
    painter.setBrush(Qt::NoBrush);
    // Inset by one pixel, half the pen width, so the 2-pixel stroke stays inside the widget's
    // rectangle.
    painter.drawEllipse(QRectF(rect()).adjusted(1, 1, -1, -1));
  }
};

// The view onto the sheet: it scrolls under program control only.
class ProgramScrolledView : public QScrollArea {
 public:
  explicit ProgramScrolledView(QWidget* parent) : QScrollArea(parent) {
    setFocusPolicy(Qt::NoFocus);
    // With no focus and no mouse input, the view moves only when Timer1Timer sets its scroll bar
    // value.
    viewport()->setAttribute(Qt::WA_TransparentForMouseEvents);
  }

 protected:
  void wheelEvent(QWheelEvent* event) override { event->ignore(); }
  void keyPressEvent(QKeyEvent* event) override { event->ignore(); }
};

QLabel* MakeLabel(QWidget* parent, const QString& name, const QString& text, int left, int top,
                  int width, int height) {
  auto* label = new QLabel(text, parent);
  label->setObjectName(name);
  label->setTextFormat(Qt::PlainText);
  label->setGeometry(left, top, width, height);
  return label;
}

QLineEdit* MakeField(QWidget* parent, const QString& name, const QString& text, int left, int top,
                     int maxLength) {
  auto* field = new QLineEdit(text, parent);
  field->setObjectName(name);
  field->setStyleSheet(kFieldStyle);
  field->setMaxLength(maxLength);
  field->setGeometry(left, top, 40, 14);
  return field;
}

}  // namespace

QString TfrmOffset4::PictureFolder = QStringLiteral(":/sheets/");

TfrmOffset4::TfrmOffset4(const WizardRecords& records, QWidget* owner)
    : TfrmOffset0(owner), records_(records) {
  StepId = 4;
  setFixedSize(kOffsetPageWidth, kPageHeight);

  Timer1 = new QTimer(this);
  Timer1->setObjectName(QStringLiteral("Timer1"));
  connect(Timer1, &QTimer::timeout, this, [this] { Timer1Timer(); });

  scrOffsetPrint = new ProgramScrolledView(this);
  scrOffsetPrint->setObjectName(QStringLiteral("scrOffsetPrint"));
  // Created without a parent: setWidget below gives it to the scroll area.
  auto* sheet = new QWidget;  // the scrolled area: the picture and what lies over it
  sheet->setObjectName(QStringLiteral("sheet"));
  sheet->setAutoFillBackground(true);
  imgOffsetPrint = new QLabel(sheet);
  imgOffsetPrint->setObjectName(QStringLiteral("imgOffsetPrint"));
  shapePointCircle = new PointCircle(sheet);
  shapePointCircle->setObjectName(QStringLiteral("shapePointCircle"));
  lblCurValue = MakeLabel(sheet, QStringLiteral("lblCurValue"), QStringLiteral("現在設定値＝＊"),
                          kCurValueLabelLeft, kCurValueLabelTop, 0, 0);
  lblCurValue->setAutoFillBackground(true);
  // Takes its height from the text; the width is then widened to the end of
  // kCurrentSettingValueRect.
  lblCurValue->adjustSize();
  // Wide enough to hide the sample's own current setting.
  lblCurValue->resize(kCurrentSettingValueRect.right() - kCurValueLabelLeft, lblCurValue->height());
  lblCurValue->hide();
  // Raised last, so the marker is drawn above both the picture and the current-value label.
  shapePointCircle->raise();
  scrOffsetPrint->setWidget(sheet);

  Panel1 = new QWidget(this);
  Panel1->setObjectName(QStringLiteral("Panel1"));
  Panel1->setAutoFillBackground(true);
  QPalette white = Panel1->palette();
  white.setColor(QPalette::Window, Qt::white);
  Panel1->setPalette(white);
  // The panel, the sheet and the label share one white palette, so the panel over the scroll bar
  // blends with the view.
  sheet->setPalette(white);
  lblCurValue->setPalette(white);

  for (int colour = 0; colour < kColourCount; ++colour) CreateColourBox(colour);
}

void TfrmOffset4::CreateColourBox(int colour) {
  QGroupBox* box = new QGroupBox(this);
  grpColour[colour] = box;
  box->setObjectName(Name("grp", colour));
  box->setGeometry(kColourBoxLefts[colour], kColourBoxTop, kColourBoxWidth, kColourBoxHeight);

  const TitleBar& bar = kTitleBars[colour];
  QLabel* title =
      MakeLabel(box, Name("lbl", colour), FormText(EnglishCatalogue(), bar.text), 14, 0, 112, 14);
  title->setAlignment(Qt::AlignCenter);
  title->setAutoFillBackground(true);
  QPalette palette = title->palette();
  palette.setColor(QPalette::Window, bar.background);
  palette.setColor(QPalette::WindowText, bar.textColour);
  title->setPalette(palette);
  lblColour[colour] = title;

  lblItem1[colour] = MakeLabel(box, Name("lblItem1", colour),
                               FormText(EnglishCatalogue(), "現在設定値"), 14, 28, 70, 14);
  editCurValue[colour] =
      MakeField(box, Name("editCurValue", colour), QString(), 84, 24, kCurValueLengthX);
  lblItem2[colour] = MakeLabel(box, Name("lblItem2", colour),
                               FormText(EnglishCatalogue(), "補正値"), 14, 42, 42, 14);
  editOffset[colour] =
      MakeField(box, Name("editOffset", colour), QStringLiteral("0"), 63, 38, kOffsetLength);

  TUpDown* spin = new TUpDown(box);
  spin->setObjectName(Name("spinOffset", colour));
  // Placed directly right of the correction field, at its top edge.
  spin->setGeometry(editOffset[colour]->geometry().right() + 1, editOffset[colour]->y(), 21, 21);
  spin->Min = kCorrectionStepLow;
  spin->Max = kCorrectionStepHigh;
  // The value lives in the field's text: the buttons' own position is put back before each step.
  spin->OnChanging = [spin] { spin->Position = 0; };
  spin->OnClick = [this, colour](bool up) { spinOffsetClick(colour, up); };
  // Returning focus to the field after a click passes through the FocusIn branch of eventFilter,
  // so the view scrolls to that field's band if focus had moved.
  spin->OnMouseUp = [this, colour] { editOffset[colour]->setFocus(); };
  spinOffset[colour] = spin;

  // Both fields go through this page's eventFilter for key filtering, scrolling on entry and the
  // plus sign on exit.
  for (QLineEdit* field : {editCurValue[colour], editOffset[colour]}) {
    field->installEventFilter(this);
  }
}

void TfrmOffset4::SetupPage(QObject* /*owner*/) {
  // Stretches the guidance across the page with equal margins: a label at x 8 becomes 448 − 16 =
  // 432 wide.
  lblGuidance->resize(kOffsetPageWidth - 2 * lblGuidance->x(), lblGuidance->height());
  FitGuidance();
  LoadPicture();
  Timer1->setInterval(kScrollTickMs);
  // Stopped here; FormShow starts the scroll when the page is shown.
  Timer1->stop();
  LayOutView();
  for (int colour = 0; colour < kColourCount; ++colour) {
    grpColour[colour]->setTitle(QString());
    lblItem1[colour]->hide();
    editCurValue[colour]->hide();
  }
}

void TfrmOffset4::LoadPicture() {
  // Step 5 reads the Y sheet; step 4, and any other step, the X sheet.
  const SheetAxis axis = StepId == 5 ? SheetAxis::kY : SheetAxis::kX;
  const QPixmap picture(PictureFolder + QString::fromLatin1(SheetResourceName(axis)));
  // On failure the message is shown and the label keeps whatever pixmap it had; LayOutView still
  // sizes the sheet, so scrolling and the marker still work.
  if (picture.isNull()) {
    static const std::string failed =
        UiText("ﾘｿｰｽの読み出しに失敗しました。\n印刷ｲﾒｰｼﾞは表示されません。");
    ShowMessageBox(OwnerId(), failed, Application().Title, MB_OK | MB_ICONERROR);
    return;
  }
  imgOffsetPrint->setPixmap(picture);
  imgOffsetPrint->setGeometry(0, 0, picture.width(), picture.height());
}

void TfrmOffset4::LayOutView() {
  scrOffsetPrint->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  scrOffsetPrint->setLineWidth(kViewFrameWidth);
  scrOffsetPrint->setGeometry(kViewRect.left, kViewRect.top, kViewRect.width, kViewRect.height);
  scrOffsetPrint->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scrOffsetPrint->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  // The scroll range is the sheet's height, with or without a picture.
  scrOffsetPrint->widget()->resize(kSheetWidth, kSheetHeight);
  scrOffsetPrint->verticalScrollBar()->setValue(0);
  CoverScrollBar();
}

void TfrmOffset4::CoverScrollBar() {
  const int frame = scrOffsetPrint->frameWidth();
  // Worked case with a 2-pixel frame and a 16-pixel scroll bar: clientWidth is width − 20, border
  // is (2·2)/2 = 2, and the panel starts 20 pixels from the view's right edge with width 18,
  // covering the scroll bar and the right frame while leaving the top and bottom frame visible.
  const int clientWidth =
      kViewRect.width - 2 * frame - scrOffsetPrint->verticalScrollBar()->sizeHint().width();
  const int clientHeight = kViewRect.height - 2 * frame;
  const int border = (kViewRect.height - clientHeight) / 2;
  Panel1->setGeometry(kViewRect.left + clientWidth, kViewRect.top + border,
                      kViewRect.width - clientWidth - border, clientHeight);
  Panel1->raise();
}

void TfrmOffset4::SetGuidance() {
  const bool y = StepId == 5;
  // The relative model has its own X and Y texts; otherwise the step's own entry is used, offset 4
  // or 5 from kStringStepGuidance.
  const int id = Relative() ? (y ? kStringRelativeGuidanceY : kStringRelativeGuidanceX)
                            : (y ? kStringStepGuidance + 5 : kStringStepGuidance + 4);
  // Its lines lie 12 pixels apart, as the page's 9-point font sets them, so that the text ends
  // above the view even when its first line wraps.
  const QString lines = FromCp932(LoadText(id, "Failed loading resources.")).toHtmlEscaped();
  lblGuidance->setTextFormat(Qt::RichText);
  // Integer percent of the font's own spacing: with a 15-pixel line spacing, 1200 / 15 = 80%; with
  // 14 it truncates to 85.
  const int percent = kGuidanceLineHeight * 100 / lblGuidance->fontMetrics().lineSpacing();
  lblGuidance->setText(
      QStringLiteral("<div style=\"line-height:%1%; white-space:pre-wrap\">%2</div>")
          .arg(percent)
          .arg(QString(lines).replace(QLatin1Char('\n'), QStringLiteral("<br>"))));
  FitGuidance();
}

void TfrmOffset4::FormShow() {
  SetGuidance();
  const bool relative = Relative();
  for (int colour = 0; colour < kColourCount; ++colour) {
    lblItem1[colour]->setVisible(!relative);
    editCurValue[colour]->setVisible(!relative);
    // Disabled as well as hidden in relative mode, so focus cannot reach the fields that hold "0".
    editCurValue[colour]->setEnabled(!relative);
    if (relative) editCurValue[colour]->setText(QStringLiteral("0"));
    spinOffset[colour]->Increment = relative ? kRelativeStep : kAbsoluteStep;
  }
  // Back to its place relative to the view's top; Timer1Timer moves it again once the scroll
  // arrives.
  lblCurValue->move(kCurValueLabelLeft, kCurValueLabelTop);
  if (relative) {
    lblCurValue->hide();
    editOffset[kCyan]->setFocus();
  } else {
    editCurValue[kCyan]->setFocus();
    editCurValue[kCyan]->selectAll();
  }
  // Each showing starts at the sheet's top and animates toward the target kept from the last
  // showing.
  scrOffsetPrint->verticalScrollBar()->setValue(0);
  StartScroll();
}

void TfrmOffset4::StartScroll() {
  Timer1->setInterval(kScrollTickMs);
  Timer1->start();
  // Hidden while scrolling; Timer1Timer shows it again on arrival, in the absolute mode only.
  lblCurValue->hide();
}

void TfrmOffset4::PointAtBand(QLineEdit* field, int target) {
  ScrollTargetPosition = target;
  // Selecting up to maxLength covers the whole text, so typing replaces the value.
  field->setSelection(0, field->maxLength());
  StartScroll();
}

void TfrmOffset4::FieldEntered(QLineEdit* field) {
  for (int colour = 0; colour < kColourCount; ++colour) {
    // Both rows scroll to the same colour band; Marker alone decides whether the ellipse surrounds
    // the current-value spot or the correction row.
    if (field == editCurValue[colour]) {
      Marker = MarkerKind::kCurrentValue;
      PointAtBand(field, ScrollTarget(colour));
    } else if (field == editOffset[colour]) {
      Marker = MarkerKind::kCorrectionRow;
      PointAtBand(field, ScrollTarget(colour));
    }
  }
}

void TfrmOffset4::Timer1Timer() {
  QScrollBar* bar = scrOffsetPrint->verticalScrollBar();
  const ScrollTick tick = NextScrollTick(bar->value(), ScrollTargetPosition);
  bar->setValue(tick.position);
  // Until the target is reached the interval stays kScrollTickMs and nothing else changes; from
  // then on each tick toggles the marker at kBlinkTickMs.
  if (!tick.arrived) return;
  Timer1->setInterval(kBlinkTickMs);
  shapePointCircle->setHidden(!shapePointCircle->isHidden());
  // Over the sheet, relative to the part of it that the view shows.
  const int visibleTop = bar->value();
  lblCurValue->move(kCurValueLabelLeft, visibleTop + kCurValueLabelTop);
  const SheetRect marker = MarkerRect(Marker);
  shapePointCircle->setGeometry(marker.left, visibleTop + marker.top, marker.width, marker.height);
  if (!Relative()) lblCurValue->show();
}

bool TfrmOffset4::editValueKeyPress(QLineEdit* field, const QString& typed) {
  const QChar c = typed.at(0);
  // Only the first character counts; anything outside ASCII reaches the rule as 0x7F.
  const char key = c.unicode() < 128 ? static_cast<char>(c.unicode()) : '\x7F';
  const QString text = field->text();
  // With no selection the start is the cursor and the length 0, so the rule sees where the
  // character would be inserted.
  const int selStart = field->hasSelectedText() ? field->selectionStart() : field->cursorPosition();
  const OffsetFieldState state{ToCp932(text), selStart,
                               static_cast<int>(field->selectedText().size()), field->maxLength()};
  return AcceptOffsetKey(key, state, records_.CurrentModelIndex());
}

void TfrmOffset4::editOffsetExit(int colour) {
  const std::string text = ToCp932(editOffset[colour]->text());
  const std::string signedText = WithPlusSign(text);
  if (signedText != text) editOffset[colour]->setText(FromCp932(signedText));
}

void TfrmOffset4::spinOffsetClick(int colour, bool up) {
  const std::string text = ToCp932(editOffset[colour]->text());
  editOffset[colour]->setText(FromCp932(StepCorrection(text, up, spinOffset[colour]->Increment)));
}

bool TfrmOffset4::eventFilter(QObject* watched, QEvent* event) {
  auto* field = qobject_cast<QLineEdit*>(watched);
  // Any other watched object goes to the base page's filter.
  if (field == nullptr) return TfrmOffset0::eventFilter(watched, event);
  switch (event->type()) {
    case QEvent::KeyPress: {
      // Only typed characters are filtered; Delete produces none on the system the rules are for.
      const QString typed = static_cast<QKeyEvent*>(event)->text();
      // Keys with no text, such as arrows and Tab, pass untouched, as does a 0x7F character.
      if (typed.isEmpty() || typed.at(0) == QChar(0x7F)) return false;
      if (editValueKeyPress(field, typed)) return false;
      QApplication::beep();
      return true;  // dropped
    }
    case QEvent::FocusIn:
      FieldEntered(field);
      return false;
    case QEvent::FocusOut:
      for (int colour = 0; colour < kColourCount; ++colour) {
        // Only correction fields get the plus sign on exit; current-value fields are left as
        // typed.
        if (field == editOffset[colour]) editOffsetExit(colour);
      }
      return false;
    default:
      return false;
  }
}

void TfrmOffset4::btnNextClick() {
  OffsetPageTexts texts;
  for (int colour = 0; colour < kColourCount; ++colour) {
    texts.current[colour] = ToCp932(editCurValue[colour]->text());
    texts.correction[colour] = ToCp932(editOffset[colour]->text());
  }
  const OffsetField failed = CheckValues(texts, RangeHigh, RangeLow, OwnerId());
  // No failing field: ModalResult is left as it was, so the page closes as Next intends.
  if (failed.IsNone()) return;
  // mrNone keeps the page open and puts focus on the first failing field, selected for retyping.
  ModalResult = mrNone;
  QLineEdit* field = failed.kind == OffsetField::kCurrentValue ? editCurValue[failed.colour]
                                                               : editOffset[failed.colour];
  field->setFocus();
  field->selectAll();
}

// Zero while hidden, so a message box raised then has no owner rather than making the page native.
uintptr_t TfrmOffset4::OwnerId() { return isVisible() ? static_cast<uintptr_t>(winId()) : 0; }

std::string TfrmOffset4::CurValueText(Colour colour) const {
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

TfrmOffset5::TfrmOffset5(const WizardRecords& records, QWidget* owner)
    : TfrmOffset4(records, owner) {
  StepId = 5;
  // Y current values take a different length, kCurValueLengthY; everything else is step 4's.
  for (QLineEdit* field : editCurValue) field->setMaxLength(kCurValueLengthY);
}

}  // namespace wizard
