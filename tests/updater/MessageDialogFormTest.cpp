/*
 * Runs the Qt message dialog TDlgMsgBox under QtTest on an offscreen 1024 by 768 screen. Each test
 * arms a zero-delay timer and then calls the modal ShowMessageBox. The timer fires inside the
 * dialog's event loop, reads or clicks the open box's widgets, and closes it, after which
 * ShowMessageBox returns the answer. Show and SeenBox package this pattern for the layout, icon,
 * help and answer tests. The English tests look for texts their widgets cut off and save pictures
 * into the artifact folder.
 */
#include "updater/qt/MessageDialogForm.h"

#include <QApplication>
#include <QCheckBox>
#include <QFontInfo>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTextLayout>
#include <QTimer>
#include <QtTest>
#include <functional>

#include "classlib/TApplication.h"
#include "classlib/qt/JapaneseFonts.h"
#include "platform/CodePage.h"
#include "tests/support/ClippedText.h"
#include "tests/support/ScopedLanguage.h"
#include "tests/support/ScriptedHelp.h"
#include "updater/core/UpdaterStrings.h"

using namespace updater;

namespace {

// Texts are given as code page 932 bytes, the form ShowMessageBox takes, and compared as QStrings
// once the box shows them.
const std::string kQuestion = platform::Utf8ToCp932("ﾊﾞｰｼﾞｮﾝｱｯﾌﾟ開始します。");
const std::string kCheckText = platform::Utf8ToCp932("ﾌﾟﾘﾝﾀの設定ﾒﾓﾘを初期化する");
const std::string kLongText = platform::Utf8ToCp932(
    "ﾌﾟﾘﾝﾀの設定ﾒﾓﾘの初期化を行うと、現在ﾌﾟﾘﾝﾀに設定されている内容は全て初期化されます。"
    "ｽﾃｰﾀｽｼｰﾄを印刷し、現在の設定内容を確認しておくことをお薦めします。");

// What the box looked like while it was open.
struct SeenBox {
  QString caption, text, checkText;
  bool checked = false, hasIcon = false, visible = false;
  // The font's pixel size: the unit H from which the layout tests derive every margin and gap.
  int fontHeight = 0;
  QSize client;
  // Widget geometries in the dialog's own coordinates.
  QRect label, checkBox, ok, cancel, help;
};

// Shows the box; once it is open, records it and lets `act` answer. A box left open fails.
int Show(TDlgMsgBox& box, const std::string& text, int icon, bool checked, SeenBox* seen,
         const std::function<void()>& act) {
  // A zero-delay single shot only runs once ShowMessageBox's modal loop spins, so the box is
  // already shown when it is read.
  QTimer::singleShot(0, [&box, seen, act] {
    seen->visible = box.isVisible();
    seen->caption = box.windowTitle();
    seen->text = box.Label1->text();
    seen->checkText = box.CheckBox1->text();
    seen->checked = box.CheckBox1->isChecked();
    seen->hasIcon = !box.Image1->pixmap().isNull();
    seen->fontHeight = QFontInfo(box.font()).pixelSize();
    seen->client = box.size();
    seen->label = box.Label1->geometry();
    seen->checkBox = box.CheckBox1->geometry();
    seen->ok = box.ButtonOk->geometry();
    seen->cancel = box.ButtonCancel->geometry();
    seen->help = box.ButtonHelp->geometry();
    act();
    // Closing a box the action left open with done(-1) makes ShowMessageBox return -1 instead of
    // blocking the test run.
    if (box.isVisible()) box.done(-1);
  });
  // The help topic is fixed at 1031 and the check box text at kCheckText for every call.
  return box.ShowMessageBox(0, text, 1031, icon, checked, kCheckText);
}

// The line on which the character at `position` lies as `label` wraps its text.
int WrappedLineOf(const QLabel& label, qsizetype position) {
  QString text = label.text();
  // Newlines become the line separator QTextLayout breaks on, so the label's explicit breaks count
  // as lines.
  text.replace(QLatin1Char('\n'), QChar::LineSeparator);
  QTextLayout layout(text, label.font());
  layout.beginLayout();
  for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
    // Every line gets the label's contents width, so the layout wraps where the label does.
    line.setLineWidth(label.contentsRect().width());
  }
  layout.endLayout();
  return layout.lineForTextPosition(static_cast<int>(position)).lineNumber();
}

}  // namespace

// QtTest runs the private slots in order, with init before each. init resets the application
// title, which becomes the caption.
class DlgMsgFormTest : public QObject {
  Q_OBJECT

 private slots:
  // The wrapping tests rely on half the screen being 512 pixels, so a different screen fails here
  // first.
  void initTestCase() { QCOMPARE(QGuiApplication::primaryScreen()->geometry().width(), 1024); }
  void init() {
    Application().Title = platform::Utf8ToCp932("ORVELLA Color Lumetra QZﾊﾞｰｼﾞｮﾝｱｯﾌﾟ");
  }

  // Under English the confirmation reads in English, with its buttons' and check box's texts
  // whole; a picture beside the tests (confirmation-box-en.png).
  void confirmationBoxInEnglish() {
    // Switches the program's language to English only until this scope ends.
    testsupport::ScopedLanguage english(platform::Language::kEnglish);
    TDlgMsgBox box;
    QStringList clipped;
    QString cancel;
    QTimer::singleShot(0, [&] {
      cancel = box.ButtonCancel->text();
      clipped = testsupport::ClippedTexts(box);
      box.grab().save(QStringLiteral(QZ_ARTIFACT_DIR "/confirmation-box-en.png"));
      box.done(-1);
    });
    box.ShowMessageBox(0, UiText("ﾊﾞｰｼﾞｮﾝｱｯﾌﾟ開始します。"), 1031, 32, true,
                       UiText("ﾌﾟﾘﾝﾀの設定ﾒﾓﾘを初期化する"));
    QCOMPARE(cancel, QStringLiteral("Cancel"));
    QVERIFY2(clipped.isEmpty(), qPrintable(clipped.join(QStringLiteral("; "))));
  }

  // The program's longest message under English (the one before an update that keeps the
  // settings memory): wrapped within half the screen, every line inside the box, the panel's text
  // that it quotes whole on one line; a picture beside the tests (message-box-wrapped-en.png).
  void longMessageInEnglish() {
    testsupport::ScopedLanguage english(platform::Language::kEnglish);
    Application().Title = UpdaterTitle();
    TDlgMsgBox box;
    QString caption, text;
    QStringList clipped;
    int width = 0;
    // Start and end lines begin unequal, so the final comparison fails if the callback never ran.
    int quoteStartLine = -1, quoteEndLine = -2;
    QTimer::singleShot(0, [&] {
      caption = box.windowTitle();
      text = box.Label1->text();
      width = box.width();
      clipped = testsupport::ClippedTexts(box);
      // Finds the opening quote of the quoted panel text and then its closing quote; both on one
      // wrapped line means the quote was not split.
      const qsizetype quote = text.indexOf(QStringLiteral("\"ｾｯﾃｲﾅｲ"));
      quoteStartLine = WrappedLineOf(*box.Label1, quote);
      quoteEndLine = WrappedLineOf(*box.Label1, text.indexOf(QLatin1Char('"'), quote + 1));
      box.grab().save(QStringLiteral(QZ_ARTIFACT_DIR "/message-box-wrapped-en.png"));
      box.done(-1);
    });
    // The message comes from the string table under kStringKeepMemory, which is also passed as the
    // help topic.
    box.ShowMessageBox(0, *UpdaterStrings().Load(kStringKeepMemory), kStringKeepMemory, 48, false,
                       UiText("ﾌﾟﾘﾝﾀの設定ﾒﾓﾘを初期化する"));
    QCOMPARE(caption, QStringLiteral("ORVELLA Color Lumetra QZ Firmware Update"));
    QVERIFY(text.startsWith(QStringLiteral("The next time the printer starts")));
    // 512 is half of the 1024-pixel screen.
    QVERIFY2(width <= 512, qPrintable(QString::number(width)));  // within half the screen
    QVERIFY2(clipped.isEmpty(), qPrintable(clipped.join(QStringLiteral("; "))));
    QCOMPARE(quoteEndLine, quoteStartLine);
  }

  // With H = 12 the label sits at (48, 12). The width is 2 * 48 + 3 * 82 = 342. The buttons with
  // their two 12-pixel gaps take 270, so OK starts at 171 - 135 = 36. The height adds the 34-pixel
  // check box row and 28 pixels for the buttons.
  void confirmationBoxIsLaidOutFromTheFontHeight() {
    TDlgMsgBox box;
    SeenBox seen;
    const int result = Show(box, kQuestion, 32, true, &seen, [&] {
      box.grab().save(QStringLiteral(QZ_ARTIFACT_DIR "/confirmation-box.png"));
      QTest::mouseClick(box.ButtonOk, Qt::LeftButton);
    });
    // Clicking OK makes ShowMessageBox return 1.
    QCOMPARE(result, 1);
    QVERIFY(seen.visible);
    QCOMPARE(seen.caption, QStringLiteral("ORVELLA Color Lumetra QZﾊﾞｰｼﾞｮﾝｱｯﾌﾟ"));
    QCOMPARE(seen.text, QStringLiteral("ﾊﾞｰｼﾞｮﾝｱｯﾌﾟ開始します。"));
    QCOMPARE(seen.checkText, QStringLiteral("ﾌﾟﾘﾝﾀの設定ﾒﾓﾘを初期化する"));
    QVERIFY(seen.checked);
    QVERIFY(seen.hasIcon);
    QCOMPARE(box.HelpTopic, 1031);
    // The application's 9-point font is 12 pixels high at 96 dpi: H = 12.
    const int h = seen.fontHeight;
    QCOMPARE(h, 12);
    QCOMPARE(seen.label.topLeft(), QPoint(4 * h, h));
    QCOMPARE(seen.client.width(), 2 * 4 * h + 3 * 82);  // a short message: buttons and margins
    QCOMPARE(seen.client.height(), 4 * h + seen.label.height() + 34 + 28);
    QCOMPARE(seen.checkBox,
             QRect(4 * h, seen.label.bottom() + 1 + h, seen.client.width() - 8 * h, 34));
    QCOMPARE(seen.ok.left(), seen.client.width() / 2 - (3 * 82 + 2 * h) / 2);
    QCOMPARE(seen.cancel.left(), seen.ok.right() + 1 + h);
    QCOMPARE(seen.help.left(), seen.cancel.right() + 1 + h);
    QCOMPARE(seen.ok.top(), seen.checkBox.bottom() + 1 + h);
  }

  void messageWiderThanHalfTheScreenIsWrapped() {
    TDlgMsgBox box;
    SeenBox seen;
    Show(box, kLongText, 64, false, &seen,
         [&box] { box.grab().save(QStringLiteral(QZ_ARTIFACT_DIR "/message-box-wrapped.png")); });
    // A long message caps the box at 512, leaving the label 512 - 96 = 416 wide.
    QCOMPARE(seen.client.width(), 512);
    QCOMPARE(seen.label.width(), 512 - 2 * 4 * 12);
    QVERIFY(seen.label.height() >= 2 * 12);  // more than one line
    QCOMPARE(seen.client.height(), 4 * 12 + seen.label.height() + 34 + 28);
    QVERIFY(!seen.checked);
    // A short message after a long one is not wrapped again.
    Show(box, kQuestion, 64, false, &seen, [] {});
    QCOMPARE(seen.client.width(), 2 * 4 * 12 + 3 * 82);
  }

  // Only flags 16, 32, 48 and 64 give a picture; 0 and 80 give none.
  void onlyTheFourIconFlagsShowAnIcon_data() {
    QTest::addColumn<int>("flag");
    QTest::addColumn<bool>("icon");
    QTest::newRow("0") << 0 << false;
    QTest::newRow("16 stop") << 16 << true;
    QTest::newRow("32 question") << 32 << true;
    QTest::newRow("48 exclamation") << 48 << true;
    QTest::newRow("64 information") << 64 << true;
    QTest::newRow("80") << 80 << false;
  }
  void onlyTheFourIconFlagsShowAnIcon() {
    QFETCH(int, flag);
    QFETCH(bool, icon);
    TDlgMsgBox box;
    SeenBox seen;
    // Showing flag 32 first gives the box an icon, so a flag without one must also clear it.
    Show(box, kQuestion, 32, true, &seen, [] {});  // an icon shown before is replaced
    Show(box, kQuestion, flag, true, &seen, [] {});
    QCOMPARE(seen.hasIcon, icon);
  }

  void helpButtonOpensTheHelpAtTheTopicAndLeavesTheBoxOpen() {
    testsupport::ScriptedHelp help;
    platform::ScopedServiceReplacement helpInPlace(HelpHostSlot(), help);
    Application().HelpFile = "C:\\PROGRAMS\\KESTRUP\\KESTRUP.HLP";
    TDlgMsgBox box;
    SeenBox seen;
    bool openAfterHelp = false;
    // The Help button makes one HELP_CONTEXT call with topic 1031 and leaves the box open; Cancel
    // then answers 2.
    const int answer = Show(box, kQuestion, 32, true, &seen, [&] {
      QTest::mouseClick(box.ButtonHelp, Qt::LeftButton);
      openAfterHelp = box.isVisible();
      QTest::mouseClick(box.ButtonCancel, Qt::LeftButton);
    });
    QVERIFY(openAfterHelp);
    QCOMPARE(answer, 2);
    QCOMPARE(help.shown.size(), size_t(1));
    QCOMPARE(help.shown[0].command, HELP_CONTEXT);
    QCOMPARE(help.shown[0].data, uintptr_t(1031));
    QCOMPARE(help.shown[0].helpFile, std::string("C:\\PROGRAMS\\KESTRUP\\KESTRUP.HLP"));
  }

  // OK and Enter answer 1, while Cancel, the close box and Escape answer 2.
  void answersAndTheCheckBoxReadBackAfterClosing_data() {
    QTest::addColumn<QString>("action");
    QTest::addColumn<int>("result");
    QTest::newRow("OK") << "OK" << 1;
    QTest::newRow("Cancel") << "Cancel" << 2;
    QTest::newRow("close box") << "close" << 2;
    QTest::newRow("Escape") << "Escape" << 2;
    QTest::newRow("Enter") << "Enter" << 1;
  }
  void answersAndTheCheckBoxReadBackAfterClosing() {
    QFETCH(QString, action);
    QFETCH(int, result);
    TDlgMsgBox box;
    SeenBox seen;
    const int answer = Show(box, kQuestion, 32, true, &seen, [&] {
      QTest::mouseClick(box.CheckBox1, Qt::LeftButton);  // the person clears it
      if (action == "OK") QTest::mouseClick(box.ButtonOk, Qt::LeftButton);
      if (action == "Cancel") QTest::mouseClick(box.ButtonCancel, Qt::LeftButton);
      if (action == "close") box.close();
      if (action == "Escape") QTest::keyClick(&box, Qt::Key_Escape);
      if (action == "Enter") QTest::keyClick(&box, Qt::Key_Return);
    });
    QCOMPARE(answer, result);
    // The check box is read after the box closed, so the cleared state must outlive the dialog's
    // closing.
    QVERIFY(!box.CheckBoxChecked());
  }
};

int main(int argc, char** argv) {
  // The box wraps at half the screen: the tests pin the screen to 1024 x 768 at 96 dpi.
  qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" QZ_FIXTURE_DIR "/qt/offscreen-1024x768.json");
  // QT_QPA_PLATFORM is read when QApplication is constructed, so it has to be set before this
  // line.
  QApplication application(argc, argv);
  // The programs' dialog font, as the program sets it when it starts.
  QApplication::setFont(JapaneseFont(QStringLiteral("ＭＳ Ｐゴシック"), 9));
  DlgMsgFormTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "MessageDialogFormTest.moc"
