/*
 * A message box dialog that starts at fixed design positions and is laid out again each time it is
 * shown. ShowMessageBox fills in the text, check box, icon and help topic, then runs exec(). The
 * non-spontaneous show that follows calls FormShow. FormShow switches to the application font,
 * measures the controls, applies the layout LayOutDlgMsgBox computes and centres the dialog on its
 * screen. OK ends with 1; Cancel, Escape and the close button end with 2.
 */
#include "updater/qt/MessageDialogForm.h"

#include <QApplication>
#include <QCheckBox>
#include <QFontInfo>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <QStyle>

#include "classlib/TApplication.h"
#include "classlib/qt/QtText.h"
#include "updater/core/UpdaterStrings.h"

namespace updater {

namespace {

constexpr QSize kDesignClientSize(375, 143);
constexpr QRect kLabelRect(64, 16, 0, 0);
constexpr QPoint kImagePlace(15, 11);
constexpr QRect kOkRect(60, 90, 82, 28);
constexpr QRect kCancelRect(148, 90, 82, 28);
constexpr QRect kHelpRect(238, 90, 82, 28);
constexpr QRect kCheckBoxRect(65, 55, 256, 34);
constexpr int kButtonsAboveBottom = 40;
constexpr int kResultOk = 1;
constexpr int kResultCancel = 2;

QRect ToQRect(const TBoxRect& r) { return QRect(r.left, r.top, r.width, r.height); }

// Four resource numbers map to the style's standard message-box pixmaps at 32 x 32. Any other
// number gives a null pixmap, and ShowMessageBox then gives the image no size.
QPixmap SystemIcon(const QWidget& widget, int resource) {
  QStyle::StandardPixmap pixmap;
  switch (resource) {
    case 32513:
      pixmap = QStyle::SP_MessageBoxCritical;
      break;
    case 32514:
      pixmap = QStyle::SP_MessageBoxQuestion;
      break;
    case 32515:
      pixmap = QStyle::SP_MessageBoxWarning;
      break;
    case 32516:
      pixmap = QStyle::SP_MessageBoxInformation;
      break;
    default:
      return QPixmap();
  }
  return widget.style()->standardIcon(pixmap, nullptr, &widget).pixmap(32, 32);
}

}  // namespace

// The title bar keeps its system menu and close button without minimize or maximize buttons.
TDlgMsgBox::TDlgMsgBox(QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                         Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint) {
  setFont(QFont(QStringLiteral("Modern")));  // replaced when shown
  resize(kDesignClientSize);
  CreateControls();
}

TDlgMsgBox::~TDlgMsgBox() = default;

void TDlgMsgBox::CreateControls() {
  Label1 = new QLabel(this);
  Label1->setObjectName(QStringLiteral("Label1"));
  Label1->setTextFormat(Qt::PlainText);
  Label1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  Label1->move(kLabelRect.topLeft());

  Image1 = new QLabel(this);
  Image1->setObjectName(QStringLiteral("Image1"));
  Image1->move(kImagePlace);

  ButtonOk = new QPushButton(QStringLiteral("OK"), this);
  ButtonOk->setObjectName(QStringLiteral("ButtonOk"));
  ButtonOk->setGeometry(kOkRect);
  // OK is the default button and the other two are never auto-default, so Enter always means OK.
  ButtonOk->setDefault(true);
  connect(ButtonOk, &QPushButton::clicked, this, [this] { done(kResultOk); });

  ButtonCancel = new QPushButton(FormText(EnglishCatalogue(), "ｷｬﾝｾﾙ"), this);
  ButtonCancel->setObjectName(QStringLiteral("ButtonCancel"));
  ButtonCancel->setGeometry(kCancelRect);
  ButtonCancel->setAutoDefault(false);
  connect(ButtonCancel, &QPushButton::clicked, this, [this] { done(kResultCancel); });

  ButtonHelp = new QPushButton(FormText(EnglishCatalogue(), "ﾍﾙﾌﾟ"), this);
  ButtonHelp->setObjectName(QStringLiteral("ButtonHelp"));
  ButtonHelp->setGeometry(kHelpRect);
  ButtonHelp->setAutoDefault(false);
  connect(ButtonHelp, &QPushButton::clicked, this, [this] { ButtonHelpClick(); });

  CheckBox1 = new QCheckBox(this);
  CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
  CheckBox1->setGeometry(kCheckBoxRect);
}

int TDlgMsgBox::ShowMessageBox(uintptr_t owner, const std::string& text, int helpTopic,
                               int iconFlag, bool checked, const std::string& checkText) {
  (void)owner;
  // Wrapping is off so adjustSize measures the text's unwrapped size; FormShow turns it on only
  // when it asks for a wrapped height.
  Label1->setWordWrap(false);
  setWindowTitle(FromCp932(Application().Title));
  Label1->setText(FromCp932(text));
  Label1->adjustSize();
  CheckBox1->setText(FromCp932(checkText));
  CheckBox1->setChecked(checked);
  HelpTopic = helpTopic;
  const QPixmap icon = SystemIcon(*this, IconFor(iconFlag));
  Image1->setPixmap(icon);
  Image1->resize(icon.isNull() ? QSize(0, 0) : icon.size());
  for (QPushButton* button : {ButtonOk, ButtonCancel, ButtonHelp}) {
    // Buttons are first placed 40 above the current bottom (143 - 40 = 103 at the design height);
    // FormShow lays them out again when the dialog is shown.
    button->move(button->x(), height() - kButtonsAboveBottom);
  }
  return exec();
}

bool TDlgMsgBox::CheckBoxChecked() const { return CheckBox1->isChecked(); }

void TDlgMsgBox::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Only the show exec() causes lays out the dialog; a window-system show, such as restoring,
  // keeps the current layout.
  if (!event->spontaneous()) FormShow();
}

// Escape and the close button end with Cancel's result instead of QDialog's default.
void TDlgMsgBox::reject() { done(kResultCancel); }

void TDlgMsgBox::FormShow() {
  // The font is replaced before any measuring, so every size below reflects the application font.
  setFont(QApplication::font());
  Label1->adjustSize();
  TDlgMsgBoxMeasures measures;
  measures.fontHeight = QFontInfo(font()).pixelSize();
  measures.labelWidth = Label1->width();
  measures.labelHeight = Label1->height();
  measures.wrappedLabelHeight = [this](int width) {
    Label1->setWordWrap(true);
    return Label1->heightForWidth(width);
  };
  measures.checkBoxHeight = CheckBox1->height();
  measures.okWidth = ButtonOk->width();
  measures.cancelWidth = ButtonCancel->width();
  measures.helpWidth = ButtonHelp->width();
  measures.buttonHeight = ButtonOk->height();
  const QScreen* screen = this->screen();
  measures.screenWidth = screen->geometry().width();
  ApplyLayout(LayOutDlgMsgBox(measures));
  // Centred on the whole screen geometry, not the available area.
  move(screen->geometry().center() - rect().center());
}

void TDlgMsgBox::ApplyLayout(const TDlgMsgBoxLayout& layout) {
  Label1->setGeometry(ToQRect(layout.label));
  // An incomplete layout sets only the label and the width; the height and the other controls stay
  // as they were.
  if (!layout.complete) {
    resize(layout.clientWidth, height());
    return;
  }
  resize(layout.clientWidth, layout.clientHeight);
  CheckBox1->setGeometry(ToQRect(layout.checkBox));
  ButtonOk->setGeometry(ToQRect(layout.ok));
  ButtonCancel->setGeometry(ToQRect(layout.cancel));
  ButtonHelp->setGeometry(ToQRect(layout.help));
}

void TDlgMsgBox::ButtonHelpClick() {
  // Opens help at the topic ShowMessageBox stored, with this dialog as the owner.
  Application().HelpContext(static_cast<uint32_t>(HelpTopic), static_cast<uintptr_t>(winId()));
}

}  // namespace updater
