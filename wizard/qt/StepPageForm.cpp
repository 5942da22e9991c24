/*
 * Builds the common wizard page: the constructor places the title and guidance labels and the four
 * buttons, FormCreate then fills them for the real StepId, and each button click ends exec()
 * through CloseWith with the modal result the wizard reads. Escape and the close box go the same
 * way with mrCancel, and SetDialogBorder, MoveTo and PlaceButtons let the wizard reframe and
 * arrange a page it has already made.
 */
#include "wizard/qt/StepPageForm.h"

#include <QCoreApplication>
#include <QLabel>
#include <QPushButton>

#include "classlib/TApplication.h"
#include "classlib/qt/JapaneseFonts.h"
#include "classlib/qt/QtText.h"

namespace wizard {

namespace {

const QString kPageFont = QStringLiteral("ＭＳ Ｐゴシック");

constexpr Qt::WindowFlags kDialogBorderFlags = Qt::Dialog | Qt::CustomizeWindowHint |
                                               Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                                               Qt::WindowCloseButtonHint;
constexpr Qt::WindowFlags kNoBorderFlags = Qt::Dialog | Qt::FramelessWindowHint;

QPushButton* MakeButton(QWidget* page, const char* name, int left) {
  auto* button = new QPushButton(page);
  button->setObjectName(QString::fromLatin1(name));
  button->setGeometry(left, kButtonTop, kButtonWidth, kButtonHeight);
  return button;
}

void PlaceLabel(QLabel* label, const LabelRect& r) {
  label->setGeometry(r.left, r.top, r.width, r.height);
}

}  // namespace

TfrmOffset0::TfrmOffset0(QWidget* owner) : QDialog(owner, kDialogBorderFlags) {
  setWindowTitle(FromCp932(Application().Title));
  setFont(JapaneseFont(kPageFont, kPageFontPoints));
  setFixedSize(kPageWidth, kPageHeight);

  lblStepTitle = new QLabel(this);
  lblStepTitle->setObjectName(QStringLiteral("lblStepTitle"));
  lblStepTitle->setTextFormat(Qt::PlainText);
  lblStepTitle->setFont(JapaneseFont(kPageFont, kTitleFontPoints));
  PlaceLabel(lblStepTitle, kStepTitleRect);

  lblGuidance = new QLabel(this);
  lblGuidance->setObjectName(QStringLiteral("lblGuidance"));
  lblGuidance->setTextFormat(Qt::PlainText);
  lblGuidance->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  lblGuidance->setWordWrap(true);
  PlaceLabel(lblGuidance, kGuidanceRect);

  CreateButtons();
}

// CreateButtons runs inside the base constructor, before a derived page's constructor body can set
// StepId, so these captions come from the texts of StepId 0; FormCreate later replaces the Next
// caption for the real step.
void TfrmOffset0::CreateButtons() {
  // Each caption is first the fallback, then the string of the table where there is one.
  const StepPageTexts texts = LoadStepPageTexts(StepId);
  btnExit = MakeButton(this, "btnExit", kButtonLeftsAsCreated.exit);
  btnExit->setText(FromCp932(texts.exitCaption));
  btnPrev = MakeButton(this, "btnPrev", kButtonLeftsAsCreated.prev);
  btnPrev->setText(FromCp932(texts.prevCaption));
  btnNext = MakeButton(this, "btnNext", kButtonLeftsAsCreated.next);
  btnNext->setText(FromCp932(texts.nextCaption));
  btnHelp = MakeButton(this, "btnHelp", kButtonLeftsAsCreated.help);
  btnHelp->setText(FromCp932(texts.helpCaption));

  ConnectButton(btnExit, mrCancel);
  ConnectButton(btnPrev, mrRetry);
  ConnectButton(btnNext, mrOk);
  connect(btnHelp, &QPushButton::clicked, this, [this] { btnHelpClick(); });
}

// ModalResult is set before btnNextClick so a Next handler sees 1 and can set mrNone to keep the
// page open; Exit and Back run no handler and close at once.
void TfrmOffset0::ConnectButton(QPushButton* button, int result) {
  connect(button, &QPushButton::clicked, this, [this, button, result] {
    ModalResult = result;
    if (button == btnNext) btnNextClick();
    if (ModalResult != mrNone) CloseWith(ModalResult);
  });
}

void TfrmOffset0::FormCreate() {
  const StepPageTexts texts = LoadStepPageTexts(StepId);
  lblStepTitle->setText(FromCp932(texts.title));
  // Steps 1, 3 and 6 have a Next caption of their own.
  btnNext->setText(FromCp932(texts.nextCaption));
  // Restores the guidance label's layout rectangle first, since an earlier fit may have changed
  // its height, so the fit always starts from the layout width.
  PlaceLabel(lblGuidance, kGuidanceRect);
  SetGuidanceText(texts.guidance);
  SetupPage(QCoreApplication::instance());
}

void TfrmOffset0::SetupPage(QObject* /*owner*/) {}

void TfrmOffset0::btnHelpClick() {
  Application().HelpContext(static_cast<uint32_t>(HelpContextOfStep(StepId)),
                            static_cast<uintptr_t>(winId()));
}

void TfrmOffset0::SetGuidanceText(const std::string& text) {
  lblGuidance->setText(FromCp932(text));
  FitGuidance();
}

void TfrmOffset0::FitGuidance() {
  // With word wrap on, heightForWidth gives the height the text needs at the current width; only
  // the height changes.
  lblGuidance->resize(lblGuidance->width(), lblGuidance->heightForWidth(lblGuidance->width()));
}

int TfrmOffset0::ShowModal() {
  // Cleared before each exec so a result left from the last close cannot carry over; exec returns
  // the value CloseWith passes to done.
  ModalResult = mrNone;
  return exec();
}

void TfrmOffset0::CloseWith(int result) {
  ModalResult = result;
  done(result);
}

// Routes Escape and the close box through CloseWith, so exec returns mrCancel instead of QDialog's
// rejected value 0.
void TfrmOffset0::reject() { CloseWith(mrCancel); }

void TfrmOffset0::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  FormShow();
}

void TfrmOffset0::FormShow() { btnNext->setFocus(); }

void TfrmOffset0::SetHelpButtonVisible(bool visible) { btnHelp->setVisible(visible); }

void TfrmOffset0::SetBackEnabled(bool enabled) { btnPrev->setEnabled(enabled); }

void TfrmOffset0::SetDialogBorder(bool dialogBorder) {
  const Qt::WindowFlags flags = dialogBorder ? kDialogBorderFlags : kNoBorderFlags;
  // Returning when the flags already match avoids hiding and reshowing a window that needs no
  // change.
  if (windowFlags() == flags) return;
  const bool visible = isVisible();
  setWindowFlags(flags);
  if (visible) show();  // setWindowFlags hides a shown window
}

PageRect TfrmOffset0::Bounds() const {
  // frameGeometry includes the window frame, so the bounds follow the outer edge as the frame
  // style changes.
  const QRect frame = frameGeometry();
  return {frame.x(), frame.y(), frame.width(), frame.height()};
}

void TfrmOffset0::MoveTo(int left, int top) { move(left, top); }

void TfrmOffset0::PlaceButtons(const ButtonLefts& lefts) {
  btnExit->move(lefts.exit, kButtonTop);
  btnPrev->move(lefts.prev, kButtonTop);
  btnNext->move(lefts.next, kButtonTop);
  btnHelp->move(lefts.help, kButtonTop);
}

}  // namespace wizard
