/*
 * Builds the model-selection dialog in Qt and leaves every decision to ModelDialogProc. The
 * constructor creates a label, a list and two buttons, places them from dialog-unit rectangles
 * converted with the font's metrics, and centres the window. Button clicks, a list double-click,
 * Escape and the close box become kCommand or kClose events, and the first show sends kInitDialog.
 * The procedure works the form through AddListEntry, SetListSelection, ListSelection, ListEntry
 * and EndDialog, with texts in code page 932.
 */
#include "setuplib/qt/ModelDialogForm.h"

#include <QCloseEvent>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>

#include "classlib/qt/JapaneseFonts.h"
#include "classlib/qt/OwnerWindow.h"
#include "classlib/qt/QtApplication.h"
#include "classlib/qt/QtText.h"
#include "setuplib/core/SetupStrings.h"

namespace setuplib {

namespace {

struct DialogRect {
  int x, y, width, height;
};

constexpr DialogRect kClientSize{0, 0, 163, 115};
constexpr DialogRect kPromptRect{14, 7, 134, 20};
constexpr DialogRect kListRect{7, 32, 149, 56};
constexpr DialogRect kOkRect{27, 94, 50, 14};
constexpr DialogRect kCancelRect{90, 94, 50, 14};

// value * numerator / denominator, rounded to the nearest pixel.
int Scale(int value, int numerator, int denominator) {
  // Adding half the denominator rounds to the nearest whole number for non-negative values:
  // Scale(7, 6, 4) is (42 + 2) / 4 = 11.
  return (value * numerator + denominator / 2) / denominator;
}

// The width of a dialog unit's base: the average width of the 52 Latin letters, rounded, as
// dialog units have always been measured (a CJK font's own average width would be far wider).
int AverageLetterWidth(const QFontMetrics& metrics) {
  const int width = metrics.horizontalAdvance(
      QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
  // width / 26 is twice the average over 52 letters, and adding 1 before halving rounds it: a
  // total of 338 pixels gives (13 + 1) / 2 = 7.
  return (width / 26 + 1) / 2;
}

}  // namespace

ModelDialogForm::ModelDialogForm(QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                         Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint) {
  setWindowTitle(FormText(EnglishCatalogue(), "プリンタの選択"));
  setFont(JapaneseFont(QStringLiteral("ＭＳ Ｐゴシック"), 9));
  // The controls must exist before LayOut places them, and the fixed size must be set before
  // CentreOnScreen uses rect().
  CreateControls();
  LayOut();
  CentreOnScreen(owner);
}

void ModelDialogForm::CreateControls() {
  // Created in tab order: the list gets the focus when the dialog opens.
  prompt_ = new QLabel(
      FormText(EnglishCatalogue(), "一覧からセットアップするプリンタ機種を\n選択してください。"),
      this);
  prompt_->setObjectName(QString::number(kModelPromptId));
  prompt_->setTextFormat(Qt::PlainText);
  prompt_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  prompt_->setWordWrap(true);

  list_ = new QListWidget(this);
  list_->setObjectName(QString::number(kModelListId));
  list_->setSelectionMode(QAbstractItemView::SingleSelection);
  // A double-click sends the list's id with kListDoubleClick.
  connect(list_, &QListWidget::itemDoubleClicked, this, [this] {
    ModelDialogProc(*this, DialogEvent::kCommand, kModelListId, kListDoubleClick);
  });

  ok_ = new QPushButton(QStringLiteral("OK"), this);
  ok_->setObjectName(QString::number(kButtonOk));
  // OK is the default button, so Enter presses it.
  ok_->setDefault(true);
  connect(ok_, &QPushButton::clicked, this,
          [this] { ModelDialogProc(*this, DialogEvent::kCommand, kButtonOk); });

  cancel_ = new QPushButton(FormText(EnglishCatalogue(), "ｷｬﾝｾﾙ"), this);
  cancel_->setObjectName(QString::number(kButtonCancel));
  connect(cancel_, &QPushButton::clicked, this,
          [this] { ModelDialogProc(*this, DialogEvent::kCommand, kButtonCancel); });
}

QRect ModelDialogForm::FromDialogUnits(int x, int y, int width, int height) const {
  const QFontMetrics metrics(font());
  const int baseX = AverageLetterWidth(metrics);
  const int baseY = metrics.height();
  // Horizontal units are quarters of the letter width and vertical units are eighths of the font
  // height. With baseX 7 and baseY 16, the 163 x 115 client becomes 285 x 230 pixels.
  return QRect(Scale(x, baseX, 4), Scale(y, baseY, 8), Scale(width, baseX, 4),
               Scale(height, baseY, 8));
}

void ModelDialogForm::LayOut() {
  auto place = [this](QWidget* control, const DialogRect& r) {
    control->setGeometry(FromDialogUnits(r.x, r.y, r.width, r.height));
  };
  place(prompt_, kPromptRect);
  place(list_, kListRect);
  place(ok_, kOkRect);
  place(cancel_, kCancelRect);
  // The fixed size keeps the dialog from being resized.
  setFixedSize(FromDialogUnits(0, 0, kClientSize.width, kClientSize.height).size());
}

void ModelDialogForm::CentreOnScreen(QWidget* owner) {
  // With no owner the primary screen is used; with no screen at all the window keeps its position.
  QScreen* screen = owner != nullptr ? owner->screen() : QGuiApplication::primaryScreen();
  if (screen == nullptr) return;
  move(screen->availableGeometry().center() - rect().center());
}

void ModelDialogForm::AddListEntry(const std::string& text) { list_->addItem(FromCp932(text)); }

void ModelDialogForm::SetListSelection(int index) {
  // An index out of range, such as -1, clears the selection rather than failing.
  if (index < 0 || index >= list_->count()) {
    list_->clearSelection();
    return;
  }
  list_->setCurrentRow(index);
}

int ModelDialogForm::ListSelection() const {
  // The current row may stand without a selection (a control-click clears it): only a selected
  // entry counts.
  const QList<QListWidgetItem*> selected = list_->selectedItems();
  return selected.isEmpty() ? -1 : list_->row(selected.front());
}

std::string ModelDialogForm::ListEntry(int index) const {
  const QListWidgetItem* item = list_->item(index);
  // An invalid index gives an empty string.
  return item != nullptr ? ToCp932(item->text()) : std::string();
}

void ModelDialogForm::EndDialog(int result) { done(result); }

void ModelDialogForm::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // showEvent runs on every show; initialised_ limits kInitDialog to the first one.
  if (initialised_) return;
  initialised_ = true;
  ModelDialogProc(*this, DialogEvent::kInitDialog);
}

void ModelDialogForm::closeEvent(QCloseEvent* event) {
  // The close box: the procedure decides whether and how the dialog ends.
  if (isVisible()) ModelDialogProc(*this, DialogEvent::kClose);
  // The close is accepted only once the procedure has hidden the dialog, for example through
  // EndDialog; otherwise the window stays open.
  event->setAccepted(!isVisible());
}

// Escape goes to the procedure instead of closing the dialog directly.
void ModelDialogForm::reject() { ModelDialogProc(*this, DialogEvent::kCommand, kButtonCancel); }

int QtModelDialogHost::ShowModelDialog(intptr_t ownerWindow, uintptr_t /*moduleInstance*/) {
  // Returns -1 with no display, before any widget is made.
  if (!EnsureQtApplication()) return -1;
  ModelDialogForm form(WidgetForWindowId(static_cast<uintptr_t>(ownerWindow)));
  // exec returns the result that the procedure passed to EndDialog.
  return form.exec();
}

}  // namespace setuplib
