/*
 * Builds the progress dialog's three controls at fixed pixel positions and passes the person's
 * clicks and the window's events to behaviour_, which drives the form back through the setters.
 * ShowModal runs the dialog's own event loop and then waits for the worker, and the destructor
 * ends the worker. While EndModal has endingModal_ set, closeEvent and reject let the dialog go
 * without asking FormCloseQuery, so an ending the behaviour orders is never refused; otherwise the
 * close box and Escape close it only when FormCloseQuery agrees.
 */
#include "updater/qt/ProgressDialogForm.h"

#include <QCloseEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QShowEvent>

#include "classlib/TApplication.h"
#include "classlib/qt/JapaneseFonts.h"
#include "classlib/qt/QtText.h"

namespace updater {

namespace {

constexpr QSize kClientSize(301, 151);
constexpr QPoint kActionPlace(38, 27);
constexpr QRect kAbortRect(113, 111, 75, 25);
constexpr QRect kProgressRect(24, 67, 257, 16);
// The result a form's Close leaves as its modal result (mrCancel); nobody reads it.
constexpr int kClosedResult = 2;

}  // namespace

TfrmPrntView::TfrmPrntView(TDownloadHost& host, QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                         Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      behaviour_(*this, host) {
  setWindowTitle(FromCp932(Application().Title));
  setFont(JapaneseFont(QStringLiteral("ＭＳ Ｐゴシック"), 9));
  // Fixed because every control is placed in absolute pixels inside this client area.
  setFixedSize(kClientSize);
  CreateControls();
}

TfrmPrntView::~TfrmPrntView() {
  // The worker is ended here, before behaviour_ and the child controls are destroyed.
  behaviour_.EndWorker();
}

void TfrmPrntView::CreateControls() {
  lblAction = new QLabel(this);
  lblAction->setObjectName(QStringLiteral("lblAction"));
  lblAction->setTextFormat(Qt::PlainText);
  lblAction->move(kActionPlace);

  btnAbort = new QPushButton(this);
  btnAbort->setObjectName(QStringLiteral("btnAbort"));
  btnAbort->setGeometry(kAbortRect);
  // Keeps the focused Abort button from becoming the dialog's default, so Enter does not click it.
  btnAbort->setAutoDefault(false);
  connect(btnAbort, &QPushButton::clicked, this, [this] { behaviour_.btnAbortClick(); });

  Progress = new QProgressBar(this);
  Progress->setObjectName(QStringLiteral("Progress"));
  Progress->setGeometry(kProgressRect);
  // A starting range that holds until SetProgressRange replaces it.
  Progress->setRange(0, 100);
  Progress->setTextVisible(false);
}

void TfrmPrntView::ShowModal() {
  exec();
  // exec returns once the dialog is closed; the wait then makes ShowModal return only after the
  // worker is done.
  behaviour_.WaitForWorker();
}

void TfrmPrntView::SetActionText(const std::string& text) {
  lblAction->setText(FromCp932(text));
  lblAction->adjustSize();  // the label sizes itself to its text
}

void TfrmPrntView::SetAbortButton(const std::string& caption, bool enabled) {
  btnAbort->setText(FromCp932(caption));
  btnAbort->setEnabled(enabled);
}

void TfrmPrntView::SetProgressRange(int minimum, int maximum, int step) {
  (void)step;  // the bar is only ever set to a position
  Progress->setRange(minimum, maximum);
}

void TfrmPrntView::SetProgressPosition(int position) { Progress->setValue(position); }

void TfrmPrntView::EndModal() {
  endingModal_ = true;
  // exec returns this value, and the flag is cleared again once done has finished.
  done(kClosedResult);
  endingModal_ = false;
}

void TfrmPrntView::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // A window the window system shows again (after minimising, say) starts nothing.
  if (!event->spontaneous()) behaviour_.FormShow();
}

void TfrmPrntView::closeEvent(QCloseEvent* event) {
  // The close box: when the behaviour refuses, the event is ignored and the dialog stays open.
  if (endingModal_ || behaviour_.FormCloseQuery()) {
    QDialog::closeEvent(event);
  } else {
    event->ignore();
  }
}

void TfrmPrntView::reject() {
  // Not calling the base leaves the dialog open after Escape.
  if (endingModal_ || behaviour_.FormCloseQuery()) QDialog::reject();
}

}  // namespace updater
