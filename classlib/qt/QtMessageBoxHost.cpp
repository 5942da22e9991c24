#include "classlib/qt/QtMessageBoxHost.h"

#include <QDialogButtonBox>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPushButton>
#include <functional>
#include <span>

#include "classlib/TApplication.h"

#include "classlib/qt/OwnerWindow.h"
#include "classlib/qt/QtApplication.h"
#include "classlib/qt/QtText.h"

namespace {

QMessageBox::Icon IconFor(uint32_t style) {
  switch (style & MB_ICONMASK) {
    case MB_ICONERROR:
      return QMessageBox::Critical;
    case MB_ICONQUESTION:
      return QMessageBox::Question;
    case MB_ICONWARNING:
      return QMessageBox::Warning;
    case MB_ICONINFORMATION:
      return QMessageBox::Information;
    default:
      return QMessageBox::NoIcon;
  }
}

// The buttons in the order shown, the first being the default unless the style names the second;
// labels as on a Japanese system, or the usual English ones under English.
void AddButtons(QMessageBox& box, uint32_t style) {
  struct Button {
    QMessageBox::StandardButton button;
    const char* label;
  };
  static constexpr Button kOk[] = {{QMessageBox::Ok, "OK"}};
  static constexpr Button kOkCancel[] = {{QMessageBox::Ok, "OK"},
                                         {QMessageBox::Cancel, platform::Readable("キャンセル")}};
  static constexpr Button kYesNo[] = {{QMessageBox::Yes, platform::Readable("はい(&Y)")},
                                      {QMessageBox::No, platform::Readable("いいえ(&N)")}};
  std::span<const Button> buttons = kOk;
  if ((style & MB_TYPEMASK) == MB_OKCANCEL) buttons = kOkCancel;
  if ((style & MB_TYPEMASK) == MB_YESNO) buttons = kYesNo;
  for (const Button& b : buttons) {
    box.addButton(b.button)->setText(FormText(classlib::EnglishCatalogue(), b.label));
  }
  const bool second = (style & MB_DEFMASK) == MB_DEFBUTTON2 && buttons.size() > 1;
  box.setDefaultButton(buttons[second ? 1 : 0].button);
}

int AnswerFor(int pressed) {
  switch (pressed) {
    case QMessageBox::Ok:
      return IDOK;
    case QMessageBox::Yes:
      return IDYES;
    case QMessageBox::No:
      return IDNO;
    default:
      return IDCANCEL;
  }
}

// A box in which F1 opens the help (the key reaches the box from whichever button has the focus).
class HelpMessageBox : public QMessageBox {
 public:
  using QMessageBox::QMessageBox;
  std::function<void()> openHelp;

 protected:
  void keyPressEvent(QKeyEvent* event) override {
    if (event->key() == Qt::Key_F1 && event->modifiers() == Qt::NoModifier && openHelp) {
      event->accept();
      openHelp();
      return;
    }
    QMessageBox::keyPressEvent(event);
  }
};

// The help button: it opens the help at the box's context and leaves the box open. QMessageBox
// closes on every button of its button box, so the button's click is taken from the box.
void AddHelpButton(QMessageBox& box, const std::function<void()>& openHelp) {
  QPushButton* help =
      box.addButton(FormText(classlib::EnglishCatalogue(), "ヘルプ"), QMessageBox::HelpRole);
  help->setObjectName(QStringLiteral("helpButton"));
  help->setAutoDefault(false);
  for (QDialogButtonBox* buttons : box.findChildren<QDialogButtonBox*>()) {
    QObject::disconnect(help, &QAbstractButton::clicked, buttons, nullptr);
  }
  QObject::connect(help, &QAbstractButton::clicked, &box, openHelp);
}

}  // namespace

int QtMessageBoxHost::Show(const MessageBoxRequest& request) {
  if (!EnsureQtApplication()) return UnattendedAnswer(request.style);
  HelpMessageBox box(IconFor(request.style), FromCp932(request.caption), FromCp932(request.text),
                     QMessageBox::NoButton, WidgetForWindowId(request.owner));
  // The programs' texts are plain; "<" in a file name must not turn the text into markup.
  box.setTextFormat(Qt::PlainText);
  AddButtons(box, request.style);
  // WM_HELP with the box's context: the owner opens the application's help file there.
  const uint32_t context = request.helpContext;
  const uintptr_t owner = request.owner;
  const auto openHelp = [context, owner] { Application().HelpContext(context, owner); };
  if ((request.style & MB_HELP) != 0) {
    AddHelpButton(box, openHelp);
    // Escape still answers a lone OK, as it does without the help button.
    if ((request.style & MB_TYPEMASK) == MB_OK) box.setEscapeButton(box.button(QMessageBox::Ok));
  }
  box.openHelp = openHelp;
  return AnswerFor(box.exec());
}
