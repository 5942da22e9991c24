/*
 * Exercises the Qt form for model dialog 106 in two ways. Most cases set the globals ModelList and
 * SelectedModel, open the dialog through the installed host with RunDialog, act on the open modal
 * form from a queued timer, and then check the value the host returns and what SelectedModel
 * holds. The layout cases build a form directly and check its geometry and text fit in the
 * Japanese font and under English. Both layout cases also save a picture to the artifact folder.
 */
#include "setuplib/qt/ModelDialogForm.h"

#include <QApplication>
#include <QFontInfo>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <QtTest>
#include <functional>

#include "setuplib/core/Globals.h"
#include "tests/support/ClippedText.h"
#include "tests/support/ScopedLanguage.h"

using namespace setuplib;

namespace {

// Two models as the INF file lists them, in code page 932: the first in double quotes.
const std::string kFirstModel = "\x83\x4A\x83\x89\x81\x5B QZ 1";  // カラー QZ 1
const std::string kSecondModel = "QZ \xB6\xD7\xB0 2";             // QZ ｶﾗｰ 2
// One quoted entry, a comma, then one bare entry; the test at 71 expects two list rows with the
// quotes gone.
const std::string kTwoModels = "\"" + kFirstModel + "\"," + kSecondModel;

template <typename Control>
Control* ControlOf(QWidget* dialog, int id) {
  // A control is found by its object name, which is its numeric id in decimal; findChild gives
  // nullptr when no child has that name.
  return dialog->findChild<Control*>(QString::number(id));
}

// Differs from every result the tests expect (0, 1 and -1), so a form left open fails a compare
// instead of passing by chance.
constexpr int kLeftOpen = -100;

// Shows dialog 106 through the host the library installed and lets `act` work on the open form.
// A dialog that `act` leaves open is ended with kLeftOpen, so a fault fails instead of hanging.
int RunDialog(const std::function<void(ModelDialogForm*)>& act, uintptr_t owner = 0) {
  // The timer fires only once an event loop runs, which is the modal loop ShowModelDialog starts
  // at 44. If no ModelDialogForm is the active modal widget then, act never runs.
  QTimer::singleShot(0, [act] {
    auto* form = dynamic_cast<ModelDialogForm*>(QApplication::activeModalWidget());
    if (form == nullptr) return;
    act(form);
    // Queued after act so that act's own events are handled first; the form is the timer's
    // context, so the call is dropped if the form is already gone.
    QTimer::singleShot(0, form, [form] {
      if (form->isVisible()) form->done(kLeftOpen);
    });
  });
  return ModelDialogs().ShowModelDialog(static_cast<intptr_t>(owner), ModuleInstance);
}

void Click(ModelDialogForm* form, int buttonId) {
  QTest::mouseClick(ControlOf<QPushButton>(form, buttonId), Qt::LeftButton);
}

}  // namespace

class ModelDialogFormTest : public QObject {
  Q_OBJECT

 private slots:
  // Runs before every test function, so a case that empties ModelList or sets SelectedModel cannot
  // leak into the next one.
  void init() {
    ModelList = kTwoModels;
    SelectedModel.clear();
  }

  void listsTheModelsAndOkChoosesTheSelectedOne() {
    QStringList shown;
    int selected = -2;
    const int result = RunDialog([&](ModelDialogForm* form) {
      QListWidget* list = ControlOf<QListWidget>(form, kModelListId);
      for (int i = 0; i < list->count(); ++i) shown << list->item(i)->text();
      // Read before OK: the form opens with the first entry selected, and the result at 73 is the
      // index of the entry chosen.
      selected = form->ListSelection();
      Click(form, kButtonOk);
    });
    QCOMPARE(shown, QStringList({"カラー QZ 1", "QZ ｶﾗｰ 2"}));
    QCOMPARE(selected, 0);
    QCOMPARE(result, 0);
    QCOMPARE(SelectedModel, kFirstModel);
  }

  void doubleClickChoosesTheClickedModel() {
    const int result = RunDialog([](ModelDialogForm* form) {
      QListWidget* list = ControlOf<QListWidget>(form, kModelListId);
      const QPoint second = list->visualItemRect(list->item(1)).center();
      // As a person double-clicks: a click, then the second press.
      QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, second);
      QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, second);
    });
    // A double-click ends the dialog without OK, with the clicked row's index, 1, as the result.
    QCOMPARE(result, 1);
    QCOMPARE(SelectedModel, kSecondModel);
  }

  void endsWithMinusOneWithoutAChoice_data() {
    QTest::addColumn<bool>("emptyList");
    QTest::addColumn<QString>("action");
    QTest::newRow("ｷｬﾝｾﾙ") << false << "cancel";
    QTest::newRow("close box") << false << "close";
    QTest::newRow("Escape") << false << "escape";
    // OK with nothing in the list counts as no choice, just like cancelling.
    QTest::newRow("empty list, OK") << true << "ok";
  }

  void endsWithMinusOneWithoutAChoice() {
    QFETCH(bool, emptyList);
    QFETCH(QString, action);
    if (emptyList) ModelList.clear();
    // Seeded so the compare at 110 proves an ended dialog leaves SelectedModel as it was rather
    // than clearing it.
    SelectedModel = "before";
    const int result = RunDialog([action](ModelDialogForm* form) {
      if (action == "cancel") Click(form, kButtonCancel);
      if (action == "close") form->close();
      if (action == "escape") QTest::keyClick(form, Qt::Key_Escape);
      if (action == "ok") Click(form, kButtonOk);
    });
    QCOMPARE(result, -1);
    QCOMPARE(SelectedModel, std::string("before"));
  }

  // The owner is shown so it has a native window id; winId() passes that id to the host, and the
  // test expects the form's parent to be the very widget with that id.
  void ownedByTheOwnerWidget() {
    QWidget owner;
    owner.show();
    QWidget* parent = nullptr;
    RunDialog(
        [&parent](ModelDialogForm* form) {
          parent = form->parentWidget();
          Click(form, kButtonCancel);
        },
        owner.winId());
    QCOMPARE(parent, &owner);
  }

  // The dialog in its font: every control inside the dialog, none overlapping, the prompt's two
  // lines and the button labels not clipped. Saves a picture of it for a person to look at.
  void laidOutInItsJapaneseFont() {
    ModelDialogForm form;
    form.show();
    // Waits until the window is exposed so that the geometry checked below is final.
    QVERIFY(QTest::qWaitForWindowExposed(&form));

    const QString family = QFontInfo(form.font()).family();
    // Accepts either name the font's family can report; the message shows the family that was
    // actually found.
    QVERIFY2(family == "IPAPGothic" || family == "IPA Pゴシック", qPrintable(family));
    QCOMPARE(form.windowTitle(), QString("プリンタの選択"));

    QLabel* prompt = ControlOf<QLabel>(&form, kModelPromptId);
    QListWidget* list = ControlOf<QListWidget>(&form, kModelListId);
    QPushButton* ok = ControlOf<QPushButton>(&form, kButtonOk);
    QPushButton* cancel = ControlOf<QPushButton>(&form, kButtonCancel);
    const QList<QWidget*> controls{prompt, list, ok, cancel};
    // Child geometry is in the form's coordinates and form.rect() starts at 0,0, so this checks
    // that each control lies wholly inside the form.
    for (QWidget* control : controls) QVERIFY(form.rect().contains(control->geometry()));
    // Each pair is compared once (j above i), for example 4 controls give 6 pairs.
    for (int i = 0; i < controls.size(); ++i) {
      for (int j = i + 1; j < controls.size(); ++j) {
        QVERIFY(!controls[i]->geometry().intersects(controls[j]->geometry()));
      }
    }
    QVERIFY(ok->isDefault());
    QCOMPARE(ok->y(), cancel->y());

    const QFontMetrics metrics(form.font());
    // Wraps the text within the label's contents; if the wrapped bounding box stays inside, no
    // line is cut off at the bottom or the side.
    const QRect promptText =
        metrics.boundingRect(prompt->contentsRect(), Qt::TextWordWrap, prompt->text());
    QVERIFY(prompt->contentsRect().contains(promptText));
    // Exactly one newline means the prompt has two lines.
    QCOMPARE(prompt->text().count('\n'), 1);
    // The first line is measured unwrapped, so it must fit on its own without word wrap breaking
    // it.
    QVERIFY(metrics.boundingRect(prompt->text().section('\n', 0, 0)).width() <=
            prompt->contentsRect().width());
    for (QPushButton* button : {ok, cancel}) {
      // Strictly less than the width, since the button's frame takes room beside the label.
      QVERIFY(metrics.horizontalAdvance(button->text()) < button->width());
    }

    // QZ_ARTIFACT_DIR is a string literal joined with the file name at compile time.
    form.grab().save(QStringLiteral(QZ_ARTIFACT_DIR "/model-dialog-106.png"));
  }

  // Under English the same dialog reads in English with nothing cut off.
  void laidOutInEnglish() {
    testsupport::ScopedLanguage english(platform::Language::kEnglish);
    ModelDialogForm form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QCOMPARE(form.windowTitle(), QString("Select a Printer"));
    QCOMPARE(ControlOf<QPushButton>(&form, kButtonCancel)->text(), QString("Cancel"));
    // ClippedTexts lists each clipped text; the list is joined into the failure message.
    const QStringList clipped = testsupport::ClippedTexts(form);
    QVERIFY2(clipped.isEmpty(), qPrintable(clipped.join(QStringLiteral("; "))));
    form.grab().save(QStringLiteral(QZ_ARTIFACT_DIR "/model-dialog-106-en.png"));
  }
};

QTEST_MAIN(ModelDialogFormTest)
#include "ModelDialogFormTest.moc"
