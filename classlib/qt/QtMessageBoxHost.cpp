#include "classlib/qt/QtMessageBoxHost.h"

#include <QMessageBox>
#include <QPushButton>
#include <span>

#include "classlib/qt/OwnerWindow.h"
#include "classlib/qt/QtApplication.h"
#include "classlib/qt/QtText.h"

namespace {

constexpr uint32_t kButtonsMask = 0xF;
constexpr uint32_t kIconMask = 0xF0;

QMessageBox::Icon IconFor(uint32_t style) {
  switch (style & kIconMask) {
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

// The buttons in the order shown, the first being the default; labels as on a Japanese system.
void AddButtons(QMessageBox& box, uint32_t style) {
  struct Button {
    QMessageBox::StandardButton button;
    const char* label;
  };
  static constexpr Button kOk[] = {{QMessageBox::Ok, "OK"}};
  static constexpr Button kOkCancel[] = {{QMessageBox::Ok, "OK"},
                                         {QMessageBox::Cancel, "キャンセル"}};
  static constexpr Button kYesNo[] = {{QMessageBox::Yes, "はい(&Y)"},
                                      {QMessageBox::No, "いいえ(&N)"}};
  std::span<const Button> buttons = kOk;
  if ((style & kButtonsMask) == MB_OKCANCEL) buttons = kOkCancel;
  if ((style & kButtonsMask) == MB_YESNO) buttons = kYesNo;
  for (const Button& b : buttons) {
    box.addButton(b.button)->setText(QString::fromUtf8(b.label));
  }
  box.setDefaultButton(buttons.front().button);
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

}  // namespace

int QtMessageBoxHost::Show(const MessageBoxRequest& request) {
  if (!EnsureQtApplication()) return UnattendedAnswer(request.style);
  QMessageBox box(IconFor(request.style), FromCp932(request.caption), FromCp932(request.text),
                  QMessageBox::NoButton, WidgetForWindowId(request.owner));
  // The programs' texts are plain; "<" in a file name must not turn the text into markup.
  box.setTextFormat(Qt::PlainText);
  AddButtons(box, request.style);
  return AnswerFor(box.exec());
}
