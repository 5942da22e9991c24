/*
 * Drives QtMessageBoxHost::Show with scripted answers. ShowAndAnswer queues a zero-delay timer
 * before calling Show, so the callback runs inside the box's modal loop. There it copies what the
 * box shows into a SeenBox and then presses a button or key; Show's return value is the answer
 * compared. The cases cover how style bits map to icon, buttons, default button and answer,
 * plain-text display, parenting by owner window, and the routing of the help button and F1 to the
 * help host.
 */
#include "classlib/qt/QtMessageBoxHost.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QtTest>
#include <functional>

#include "classlib/TApplication.h"
#include "tests/support/ScriptedHelp.h"

namespace {

// What a box looked like while it was open.
struct SeenBox {
  // Stays false if no QMessageBox was the active modal widget when the timer fired, so a callback
  // that never ran shows up as a failure.
  bool shown = false;
  QString caption;
  QString text;
  Qt::TextFormat format = Qt::AutoText;
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  // Sorted after collection, so the box's button order does not matter. For example, "OK" sorts
  // before the katakana labels, and "いいえ(&N)" before "はい(&Y)".
  QStringList labels;
  // Left empty when the box has no default button.
  QString defaultLabel;
  // nullptr when the box has no parent widget.
  QWidget* parent = nullptr;
};

// Shows the request and, once the box is open, records it and lets `answer` press a button.
int ShowAndAnswer(const MessageBoxRequest& request, SeenBox* seen,
                  const std::function<void(QMessageBox*)>& answer) {
  // Captures the SeenBox pointer. This is sound because Show blocks until the box closes, and the
  // callers' SeenBox outlives that call.
  QTimer::singleShot(0, [seen, answer] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (box == nullptr) return;
    seen->shown = true;
    seen->caption = box->windowTitle();
    seen->text = box->text();
    seen->format = box->textFormat();
    seen->icon = box->icon();
    for (QAbstractButton* button : box->buttons()) seen->labels << button->text();
    seen->labels.sort();
    if (box->defaultButton() != nullptr) seen->defaultLabel = box->defaultButton()->text();
    seen->parent = box->parentWidget();
    answer(box);
  });
  // Called after the timer is queued; the timer can only fire once Show's box is running its event
  // loop.
  return QtMessageBoxHost().Show(request);
}

// Presses every button whose text equals the label. If none matches, nothing is pressed.
std::function<void(QMessageBox*)> Click(const QString& label) {
  return [label](QMessageBox* box) {
    for (QAbstractButton* button : box->buttons()) {
      if (button->text() == label) QTest::mouseClick(button, Qt::LeftButton);
    }
  };
}

}  // namespace

class QtMessageBoxHostTest : public QObject {
  Q_OBJECT

 private slots:
  void styleGivesIconButtonsAndAnswer_data() {
    QTest::addColumn<uint>("style");
    QTest::addColumn<int>("icon");
    QTest::addColumn<QStringList>("labels");
    QTest::addColumn<QString>("defaultLabel");
    // "Esc" sends the Escape key instead of clicking a button.
    QTest::addColumn<QString>("press");  // a button's label, or "Esc"
    QTest::addColumn<int>("answer");

    const QStringList ok{"OK"};
    const QStringList okCancel{"OK", "キャンセル"};
    const QStringList yesNo{"いいえ(&N)", "はい(&Y)"};
    QTest::newRow("OK, no icon") << uint(MB_OK) << int(QMessageBox::NoIcon) << ok << "OK"
                                 << "OK" << IDOK;
    QTest::newRow("OK/Cancel, error, Cancel")
        << uint(MB_OKCANCEL | MB_ICONERROR) << int(QMessageBox::Critical) << okCancel << "OK"
        << "キャンセル" << IDCANCEL;
    QTest::newRow("OK/Cancel, question, OK")
        << uint(MB_OKCANCEL | MB_ICONQUESTION) << int(QMessageBox::Question) << okCancel << "OK"
        << "OK" << IDOK;
    // MB_DEFBUTTON2 makes the second button (Cancel) the default, even when the help button is
    // also present.
    QTest::newRow("OK/Cancel, Cancel the default, OK")
        << uint(MB_OKCANCEL | MB_DEFBUTTON2 | MB_ICONQUESTION | MB_HELP)
        << int(QMessageBox::Question) << QStringList{"OK", "キャンセル", "ヘルプ"} << "キャンセル"
        << "OK" << IDOK;
    QTest::newRow("Yes/No, No the default, No")
        << uint(MB_YESNO | MB_DEFBUTTON2) << int(QMessageBox::NoIcon) << yesNo << "いいえ(&N)"
        << "いいえ(&N)" << IDNO;
    QTest::newRow("OK/Cancel, Escape")
        << uint(MB_OKCANCEL) << int(QMessageBox::NoIcon) << okCancel << "OK"
        << "Esc" << IDCANCEL;
    QTest::newRow("Yes/No, warning, Yes")
        << uint(MB_YESNO | MB_ICONWARNING) << int(QMessageBox::Warning) << yesNo << "はい(&Y)"
        << "はい(&Y)" << IDYES;
    QTest::newRow("Yes/No, information, No") << uint(MB_YESNO | MB_ICONINFORMATION)
                                             << int(QMessageBox::Information) << yesNo << "はい(&Y)"
                                             << "いいえ(&N)" << IDNO;
    QTest::newRow("help bit adds the help button")
        << uint(MB_OK | MB_ICONINFORMATION | MB_HELP) << int(QMessageBox::Information)
        << QStringList{"OK", "ヘルプ"} << "OK"
        << "OK" << IDOK;
    // Escape on a box whose only answer is OK answers IDOK; the help button never counts as an
    // answer.
    QTest::newRow("OK and help, Escape")
        << uint(MB_OK | MB_HELP) << int(QMessageBox::NoIcon) << QStringList{"OK", "ヘルプ"} << "OK"
        << "Esc" << IDOK;
    // With a Cancel button present, Escape answers IDCANCEL, help button or not.
    QTest::newRow("OK/Cancel and help, Escape")
        << uint(MB_OKCANCEL | MB_ICONQUESTION | MB_HELP) << int(QMessageBox::Question)
        << QStringList{"OK", "キャンセル", "ヘルプ"} << "OK"
        << "Esc" << IDCANCEL;
  }

  void styleGivesIconButtonsAndAnswer() {
    QFETCH(uint, style);
    QFETCH(int, icon);
    QFETCH(QStringList, labels);
    QFETCH(QString, defaultLabel);
    QFETCH(QString, press);
    QFETCH(int, answer);

    MessageBoxRequest request;
    request.style = style;
    request.caption = "\x96\xE2\x91\xE8";  // 問題
    SeenBox seen;
    // Both branches become std::function<void(QMessageBox*)>, the type Click returns.
    const auto act = press == "Esc" ? [](QMessageBox* box) { QTest::keyClick(box, Qt::Key_Escape); }
                                    : Click(press);
    QCOMPARE(ShowAndAnswer(request, &seen, act), answer);
    QVERIFY(seen.shown);
    QCOMPARE(int(seen.icon), icon);
    QCOMPARE(seen.labels, labels);
    QCOMPARE(seen.defaultLabel, defaultLabel);
    // The caption must reach the box converted to this text.
    QCOMPARE(seen.caption, QString("問題"));
  }

  // The text is shown as plain code page 932 text: markup-like characters stay as they are.
  void textIsConvertedAndPlain() {
    MessageBoxRequest request;
    // Markup in the request must reach the box unchanged, with the format forced to PlainText so
    // the tags are not rendered.
    request.text = "\xBE\xAF\xC4\xB1\xAF\xCC\xDF <b>C:\\\x95\x5C</b>";  // ｾｯﾄｱｯﾌﾟ <b>C:\表</b>
    SeenBox seen;
    ShowAndAnswer(request, &seen, Click("OK"));
    QCOMPARE(seen.text, QString("ｾｯﾄｱｯﾌﾟ <b>C:\\表</b>"));
    QCOMPARE(seen.format, Qt::PlainText);
  }

  // An owner id that maps to one of our widgets becomes the box's parent. An unknown id still
  // shows the box, with no parent.
  void ownedByTheOwnerWidgetOnly() {
    QWidget owner;
    owner.show();
    MessageBoxRequest request;
    request.owner = owner.winId();
    SeenBox seen;
    ShowAndAnswer(request, &seen, Click("OK"));
    QCOMPARE(seen.parent, &owner);

    request.owner = 0x7FFFFFF0;  // not a window of ours
    SeenBox unowned;
    ShowAndAnswer(request, &unowned, Click("OK"));
    QVERIFY(unowned.shown);
    QCOMPARE(unowned.parent, nullptr);
  }

  // The help button and F1 open the help at the box's context through the application object;
  // the box stays open and is answered afterwards.
  void helpButtonAndF1OpenTheHelpAndLeaveTheBoxOpen() {
    // Records each help request in shown instead of displaying help; the replacement holds until
    // the end of this case.
    testsupport::ScriptedHelp help;
    platform::ScopedServiceReplacement helpInPlace(HelpHostSlot(), help);
    Application().HelpFile = "C:\\PROGRAMS\\KESTRUP\\KESTRUP.HLP";
    MessageBoxRequest request;
    request.style = MB_OKCANCEL | MB_ICONQUESTION | MB_HELP;
    request.helpContext = 1031;
    // The help requests must carry this owner id exactly as given, even though no widget has it.
    request.owner = 0x7FFFFFF0;
    bool openAfterHelp = false;
    SeenBox seen;
    const int answer = ShowAndAnswer(request, &seen, [&](QMessageBox* box) {
      auto* helpButton = box->findChild<QPushButton*>("helpButton");
      QVERIFY(helpButton != nullptr);
      QTest::mouseClick(helpButton, Qt::LeftButton);
      // The button and F1 each make one HELP_CONTEXT request for 1031, hence the two recorded
      // requests.
      QTest::keyClick(box, Qt::Key_F1);
      openAfterHelp = box->isVisible() && QApplication::activeModalWidget() == box;
      Click("キャンセル")(box);
    });
    QCOMPARE(answer, IDCANCEL);
    QVERIFY(openAfterHelp);
    QCOMPARE(help.shown.size(), size_t(2));
    for (const HelpRequest& shown : help.shown) {
      QCOMPARE(shown.command, HELP_CONTEXT);
      QCOMPARE(shown.data, uintptr_t(1031));
      QCOMPARE(shown.helpFile, std::string("C:\\PROGRAMS\\KESTRUP\\KESTRUP.HLP"));
      QCOMPARE(shown.owner, uintptr_t(0x7FFFFFF0));
    }

    // F1 in a box without the help button: the box's context as well (0 here).
    help.shown.clear();
    // A plain MB_OK box with helpContext left at its default: F1 still asks for help, once, with
    // data 0.
    MessageBoxRequest plain;
    plain.style = MB_OK;
    ShowAndAnswer(plain, &seen, [](QMessageBox* box) {
      QTest::keyClick(box, Qt::Key_F1);
      Click("OK")(box);
    });
    QCOMPARE(help.shown.size(), size_t(1));
    QCOMPARE(help.shown[0].data, uintptr_t(0));
    // Application() is shared by every case, so the help file is cleared here.
    Application().HelpFile.clear();
  }
};

// This class has its own main, separate from the runner in QtProgramTestsMain.
QTEST_MAIN(QtMessageBoxHostTest)
#include "QtMessageBoxHostTest.moc"
