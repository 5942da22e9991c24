// The printer page, the two offset pages and the confirmation page as Qt forms, offscreen, with
// the embedded spooler in a fresh root and every message box scripted. Screenshots of the pages
// go to the build folder.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QToolButton>
#include <QtTest>
#include <functional>
#include <memory>
#include <optional>

#include "classlib/TApplication.h"
#include "classlib/TPrinter.h"
#include "platform/CodePage.h"
#include "platform/spooler/Spooler.h"
#include "tests/support/ScriptedMessageBoxes.h"
#include "tests/support/TempRoot.h"
#include "tests/support/TestPrinters.h"
#include "tests/wizard/TestRecords.h"
#include "wizard/core/WizardStrings.h"
#include "wizard/qt/ConfirmationPageForm.h"
#include "wizard/qt/OffsetPagesForm.h"
#include "wizard/qt/PrinterPageForm.h"
#include "wizard/qt/ProgramEnd.h"
#include "wizard/qt/UpDown.h"

using namespace wizard;

namespace {

using platform::Utf8ToCp932;
using testsupport::InstallTestPrinter;
using testsupport::TestRecords;

// The result ShowAndAct forces on a page still open after its act. It is kept apart from the
// page's own results, such as mrOk, mrCancel and mrRetry.
constexpr int kLeftOpen = -100;

// Shows the page modally and lets `act` work on it while it is open; a page that `act` leaves
// open is ended with kLeftOpen.
int ShowAndAct(TfrmOffset0& page, const std::function<void()>& act) {
  // Counts every showing, so that a close queued for an earlier showing cannot end a later showing
  // of the same page.
  static int showings = 0;
  const int showing = ++showings;
  // Queued with the page as context, the act runs inside the modal loop that ShowModal starts
  // below. The second zero-delay timer runs after the events the act posted. It closes the page
  // only if this is still the same showing and the page is still visible.
  QTimer::singleShot(0, &page, [&page, act, showing] {
    act();
    QTimer::singleShot(0, &page, [&page, showing] {
      if (showing == showings && page.isVisible()) page.done(kLeftOpen);
    });
  });
  return page.ShowModal();
}

// Saves a picture of the widget into the artifact folder under the name given.
void Save(QWidget& page, const char* name) {
  page.grab().save(QStringLiteral(QZ_ARTIFACT_DIR "/") + QString::fromLatin1(name));
}

// Makes the named printer the spooler's default. It then refreshes Printer()'s list and sets its
// index to -1, before a page is created from it.
void MakeDefault(const std::string& name) {
  QVERIFY(platform::spooler().SetDefaultPrinter(name));
  Printer().Refresh();
  Printer().SetPrinterIndex(-1);
}

QStringList Items(const QComboBox* box) {
  QStringList items;
  for (int i = 0; i < box->count(); ++i) items << box->itemText(i);
  return items;
}

// The boxes record CP932 text, which is turned back to UTF-8 here to compare with Qt string
// literals.
QStringList Texts(const testsupport::ScriptedMessageBoxes& boxes) {
  QStringList texts;
  for (const MessageBoxRequest& box : boxes.shown) {
    texts << QString::fromStdString(platform::Cp932ToUtf8(box.text));
  }
  return texts;
}

// Runs the page's timer by hand until the view has arrived (state, not time).
void RunTimerUntilArrived(TfrmOffset4& page) {
  for (int tick = 0; tick < 40 && page.Timer1->interval() != 500; ++tick) page.Timer1Timer();
}

int ScrollPosition(const TfrmOffset4& page) {
  return page.scrOffsetPrint->verticalScrollBar()->value();
}

}  // namespace

// Each test gets a fresh root with its own spooler, and a fresh set of scripted message boxes put
// in place of the real ones.
class OffsetPagesFormTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { Application().Title = Utf8ToCp932("ORVELLA Color Lumetra QZ色ズレ調整"); }

  void init() {
    root_ = std::make_unique<testsupport::TempRoot>();
    boxes_ = std::make_unique<testsupport::ScriptedMessageBoxes>();
    boxesInPlace_.emplace(MessageBoxHostSlot(), *boxes_);
  }

  // The replacement is removed before the boxes it points to are destroyed. An end request left by
  // a test is withdrawn, so that the next test's pages do not close on being shown.
  void cleanup() {
    boxesInPlace_.reset();
    boxes_.reset();
    root_.reset();
    WithdrawProgramEndRequest();
  }

  // --- step 2 ---

  void thePrinterPageOffersThisPrintersQueues() {
    // "Other" uses a driver of another make, so it appears only in the hidden list of every
    // printer. The page's own list offers only Lumetra, chosen because it is the default, with
    // model selector 1.
    QVERIFY(InstallTestPrinter("Other", "Some Driver", "LPT2:"));
    QVERIFY(InstallTestPrinter("Lumetra", "Color Lumetra QZ", "LPT1:"));
    MakeDefault("Lumetra");
    auto page = CreatePage<TfrmOffset2>();
    QCOMPARE(page->lblStepTitle->text(), QStringLiteral("■色ズレ調整印刷・現在の調整状態の確認"));
    QCOMPARE(Items(page->cmbAllPrinters), QStringList({"Other", "Lumetra"}));
    QCOMPARE(Items(page->cmbPrinters), QStringList({"Lumetra, on LPT1:"}));
    QCOMPARE(page->cmbPrinters->currentIndex(), 0);
    QCOMPARE(page->ModelSelector(), 1);
    QVERIFY(page->cmbAllPrinters->isHidden());
    QVERIFY(page->cmbDrivers->isHidden());
    // The driver list starts with an empty entry, followed by the one driver name.
    QCOMPARE(Items(page->cmbDrivers), QStringList({"", "Lumetra QZ"}));
    QCOMPARE(page->grpPrinter->geometry(), QRect(28, 56, 336, 70));
    QCOMPARE(page->grpStep->geometry(), QRect(66, 140, 260, 98));
    QVERIFY(page->PatternPrintChosen());
    QVERIFY(!page->chkAll->isChecked());

    page->show();
    QVERIFY(QTest::qWaitForWindowExposed(page.get()));
    Save(*page, "talvreg-page2.png");

    // Every printer, and choosing one makes it current at once with its model selector.
    QTest::mouseClick(page->chkAll, Qt::LeftButton);
    // With every printer shown, both printers are offered, and Lumetra stays chosen at its new
    // index 1.
    QCOMPARE(Items(page->cmbPrinters), QStringList({"Other, on LPT2:", "Lumetra, on LPT1:"}));
    QCOMPARE(page->cmbPrinters->currentIndex(), 1);
    page->cmbPrinters->setCurrentIndex(0);
    // setCurrentIndex does not emit activated, which Qt sends only on a user's choice, so the test
    // emits it as the page would receive it.
    emit page->cmbPrinters->activated(0);
    QCOMPARE(Printer().DeviceName(), std::string("Other"));
    // Choosing "Other" makes it Printer()'s device at once, and its model selector becomes 0.
    QCOMPARE(page->ModelSelector(), 0);
    page->hide();
    QVERIFY(boxes_->shown.empty());
  }

  // The default printer "Other" is not offered, so the list starts empty and the selector is -1.
  // After Lumetra is installed, the rebuilt list offers it without choosing it, and Printer()
  // keeps "Other".
  void theListIsRebuiltWhenPrintersChange() {
    QVERIFY(InstallTestPrinter("Other", "Some Driver", "LPT2:"));
    MakeDefault("Other");
    auto page = CreatePage<TfrmOffset2>();
    QCOMPARE(page->cmbPrinters->count(), 0);
    QCOMPARE(page->ModelSelector(), -1);  // no model chosen yet
    QVERIFY(InstallTestPrinter("Lumetra", "ORVELLA Color Lumetra QZ", "LPT1:"));
    page->RefreshPrinterList();  // what the driver does on a settings change, shown or not
    QCOMPARE(Items(page->cmbPrinters), QStringList({"Lumetra, on LPT1:"}));
    QCOMPARE(page->cmbPrinters->currentIndex(), -1);  // the default printer is not offered
    QCOMPARE(Printer().DeviceName(), std::string("Other"));
  }

  void nextWithoutAPrinterShowsMessage772() {
    QVERIFY(InstallTestPrinter("Other", "Some Driver", "LPT2:"));
    MakeDefault("Other");
    auto page = CreatePage<TfrmOffset2>();
    // The page stays open after the message, so only ShowAndAct ends it.
    const int result = ShowAndAct(*page, [&] { QTest::mouseClick(page->btnNext, Qt::LeftButton); });
    QCOMPARE(result, kLeftOpen);  // the page stayed open
    QCOMPARE(Texts(*boxes_), QStringList({"調整を行うプリンタを選択してください。"}));
    QCOMPARE(boxes_->shown[0].style, MB_OK | MB_ICONINFORMATION);
    // The box has an owner window of its own.
    QVERIFY(boxes_->shown[0].owner != 0);
  }

  void noPrinterAtAllEndsTheWizard() {
    // With no printer installed, creating the page only asks for the program to end; no box
    // appears yet.
    auto page = CreatePage<TfrmOffset2>();
    QVERIFY(ProgramEndRequested());
    QVERIFY(boxes_->shown.empty());
    // The next page shown shows message 771 over itself and closes as if Exit had been pressed.
    const int result = page->ShowModal();
    QCOMPARE(result, mrCancel);
    QCOMPARE(Texts(*boxes_),
             QStringList({"調整を行う前にプリンタドライバをインストールしてください。"}));
    QVERIFY(boxes_->shown[0].owner != 0);
  }

  void printersRemovedWhileAPageShowsEndTheWizard() {
    QVERIFY(InstallTestPrinter("Lumetra", "ORVELLA Color Lumetra QZ", "LPT1:"));
    MakeDefault("Lumetra");
    auto page = CreatePage<TfrmOffset2>();
    QVERIFY(!ProgramEndRequested());
    // Deleting the only printer needs a handle opened with full access. The refresh afterwards
    // finds no printer, shows the same message as when none was installed, and ends the page with
    // mrCancel.
    const int result = ShowAndAct(*page, [&] {
      platform::PrinterHandle handle = 0;
      platform::PrinterDefaults admin;
      admin.desiredAccess = platform::kPrinterAllAccess;
      QVERIFY(platform::spooler().OpenPrinter("Lumetra", &handle, &admin));
      QVERIFY(platform::spooler().DeletePrinter(handle));
      platform::spooler().ClosePrinter(handle);
      page->RefreshPrinterList();  // the settings change, as the driver passes it on
    });
    QCOMPARE(result, mrCancel);
    QCOMPARE(Texts(*boxes_),
             QStringList({"調整を行う前にプリンタドライバをインストールしてください。"}));
  }

  // --- steps 4 and 5 ---

  void theXPageAsksForCurrentValuesWithTheAbsoluteVariant() {
    // The X page with the default TestRecords, in the absolute variant. Current fields take five
    // characters and corrections four, and every correction starts at "0".
    TestRecords records;
    auto page = CreatePage<TfrmOffset4>(records);
    QCOMPARE(page->size(), QSize(448, 336));
    QCOMPARE(page->lblGuidance->width(), 392);
    QCOMPARE(page->scrOffsetPrint->geometry(), QRect(20, 76, 400, 85));
    QCOMPARE(page->grpColour[kMagenta]->geometry(), QRect(154, 168, 140, 84));
    QCOMPARE(page->editOffset[kYellow]->geometry(), QRect(63, 38, 40, 14));
    QCOMPARE(page->spinOffset[kYellow]->geometry(), QRect(103, 38, 21, 21));
    QCOMPARE(page->editCurValue[kCyan]->maxLength(), 5);
    QCOMPARE(page->editOffset[kCyan]->maxLength(), 4);
    QCOMPARE(page->editOffset[kCyan]->text(), QStringLiteral("0"));
    QCOMPARE(page->imgOffsetPrint->pixmap().toImage().convertToFormat(QImage::Format_RGB32),
             QImage(QStringLiteral(":/sheets/COL_PTN_XEX")).convertToFormat(QImage::Format_RGB32));
    QCOMPARE(page->imgOffsetPrint->geometry(), QRect(0, 0, 380, 310));

    page->show();
    QVERIFY(QTest::qWaitForWindowExposed(page.get()));
    // The panel covers the view's scroll bar; the view reaches down to the yellow band.
    QScrollBar* bar = page->scrOffsetPrint->verticalScrollBar();
    QVERIFY(page->Panel1->geometry().contains(
        QRect(bar->mapTo(page.get(), QPoint(0, 0)), bar->size())));
    // The sheet is 310 rows tall and the view shows 81, so 229 is the farthest the view can
    // scroll. The yellow band, whose top is 2 × 115 = 230 on the sheet, is reached at 229.
    QCOMPARE(bar->maximum(), 310 - 81);
    QCOMPARE(page->lblGuidance->text().count(QStringLiteral("<br>")), 2);  // three lines
    // The three lines of guidance end above the view.
    QVERIFY(page->lblGuidance->geometry().bottom() < page->scrOffsetPrint->y());
    QVERIFY(page->editCurValue[kCyan]->isVisible());
    QVERIFY(page->editCurValue[kCyan]->isEnabled());
    QCOMPARE(page->focusWidget(), page->editCurValue[kCyan]);
    // Steps of 10, a whole unit each, in the absolute variant; the relative variant steps by 5.
    QCOMPARE(page->spinOffset[kCyan]->Increment, 10);
    QCOMPARE(page->Marker, MarkerKind::kCurrentValue);
    QCOMPARE(page->ScrollTargetPosition, 0);

    // The marker held on the spot of the current value, the label over the sheet's own.
    RunTimerUntilArrived(*page);
    // On arrival the marker may be in its hidden blink phase, so one more tick shows it before its
    // place is compared.
    if (page->shapePointCircle->isHidden()) page->Timer1Timer();
    // The current-value marker is 30 × 20 at x 238, 4 rows above the band's top, which is 0 here.
    QCOMPARE(page->shapePointCircle->geometry(), QRect(238, -4, 30, 20));
    QVERIFY(page->lblCurValue->isVisible());
    QCOMPARE(page->lblCurValue->pos(), QPoint(168, 2));

    // The correction row of magenta: the view scrolls to its band, 10 pixels a tick.
    page->editOffset[kMagenta]->setFocus();
    // Focusing a correction field moves the target to magenta's band at 1 × 115, and speeds the
    // timer up to scroll there.
    QCOMPARE(page->Marker, MarkerKind::kCorrectionRow);
    QCOMPARE(page->ScrollTargetPosition, 115);
    QCOMPARE(page->Timer1->interval(), 1);
    QVERIFY(page->Timer1->isActive());
    QVERIFY(page->lblCurValue->isHidden());
    page->Timer1Timer();
    // The first tick moves the view 10 pixels of the 115.
    QCOMPARE(ScrollPosition(*page), 10);
    RunTimerUntilArrived(*page);
    QCOMPARE(ScrollPosition(*page), 115);
    if (page->shapePointCircle->isHidden()) page->Timer1Timer();
    // The correction-row marker covers the row 56 rows below the band's top, 322 pixels wide from
    // x 42.
    QCOMPARE(page->shapePointCircle->geometry(), QRect(42, 115 + 56, 322, 20));
    Save(*page, "talvreg-page4.png");
    // Blinking: each later tick toggles the marker.
    const bool shown = page->shapePointCircle->isVisible();
    // Once the view has arrived, each tick toggles the marker and leaves the scroll position where
    // it was.
    page->Timer1Timer();
    QCOMPARE(page->shapePointCircle->isVisible(), !shown);
    QCOMPARE(ScrollPosition(*page), 115);
    page->hide();
  }

  // Moving from field to field, in any order, the view lands on the band of that field's colour,
  // and the marker and label follow it: magenta at 115, cyan at 0, yellow at 229.
  void theSheetScrollsToEachColoursBand() {
    TestRecords records;
    auto page = CreatePage<TfrmOffset4>(records);
    page->show();
    QVERIFY(QTest::qWaitForWindowExposed(page.get()));
    const struct {
      QLineEdit* field;
      int position;
      QRect marker;
    } cases[] = {
        {page->editOffset[kYellow], 229, QRect(42, 229 + 56, 322, 20)},
        {page->editCurValue[kMagenta], 115, QRect(238, 115 - 4, 30, 20)},
        {page->editCurValue[kCyan], 0, QRect(238, -4, 30, 20)},
        {page->editCurValue[kYellow], 229, QRect(238, 229 - 4, 30, 20)},
    };
    for (const auto& c : cases) {
      c.field->setFocus();
      RunTimerUntilArrived(*page);
      QCOMPARE(ScrollPosition(*page), c.position);
      QCOMPARE(page->shapePointCircle->geometry(), c.marker);
      // The label over the sheet stands 2 rows below the scroll position.
      QCOMPARE(page->lblCurValue->y(), c.position + 2);
      // The band's top row is what the view shows: the sheet's top-left pixel of the band.
      QCOMPARE(page->scrOffsetPrint->widget()->mapTo(page->scrOffsetPrint->viewport(),
                                                     QPoint(0, c.position)),
               QPoint(0, 0));
    }
    page->hide();
  }

  void theRelativeVariantHidesTheCurrentValues() {
    TestRecords records;
    // Model 1 gives the relative variant. A current value typed before the page is shown is
    // replaced by "0" when the page shows.
    records.model = 1;
    auto page = CreatePage<TfrmOffset5>(records);
    page->editCurValue[kCyan]->setText(QStringLiteral("12"));
    page->show();
    QVERIFY(QTest::qWaitForWindowExposed(page.get()));
    QCOMPARE(page->lblStepTitle->text(), QStringLiteral("■Ｙ座標の調整"));
    QCOMPARE(page->lblGuidance->text().count(QStringLiteral("<br>")), 1);  // two lines
    // The Y page's guidance, in two lines.
    QVERIFY(page->lblGuidance->text().contains(QStringLiteral(">印刷されたＹ座標")));
    for (int colour = 0; colour < 3; ++colour) {
      QVERIFY(!page->editCurValue[colour]->isVisible());
      QVERIFY(!page->lblItem1[colour]->isVisible());
      QVERIFY(!page->editCurValue[colour]->isEnabled());
      QCOMPARE(page->editCurValue[colour]->text(), QStringLiteral("0"));
      QCOMPARE(page->spinOffset[colour]->Increment, 5);
    }
    // With the current fields hidden, the first correction field takes the focus.
    QCOMPARE(page->focusWidget(), page->editOffset[kCyan]);
    RunTimerUntilArrived(*page);
    QVERIFY(page->lblCurValue->isHidden());
    QCOMPARE(page->imgOffsetPrint->pixmap().toImage().convertToFormat(QImage::Format_RGB32),
             QImage(QStringLiteral(":/sheets/COL_PTN_YEX")).convertToFormat(QImage::Format_RGB32));
    Save(*page, "talvreg-page5.png");
    page->hide();
  }

  void typingIsFiltered() {
    TestRecords records;
    auto page = CreatePage<TfrmOffset5>(records);
    page->show();
    QVERIFY(QTest::qWaitForWindowExposed(page.get()));
    QLineEdit* current = page->editCurValue[kCyan];
    QLineEdit* correction = page->editOffset[kCyan];
    const struct {
      int model;
      QLineEdit* field;
      const char* keys;
      const char* text;
    } cases[] = {
        {0, current, "-1005", "-100"},  // six characters on the Y page
        {0, current, "a-4-", "-4"},     // no letter, no second minus
        {0, correction, "-7.5", "-7"},  // no point for the absolute variant
        {1, correction, "-7.55", "-7.5"}, {1, correction, "7.3", "7."}, {1, correction, "12", "1"},
    };
    for (const auto& c : cases) {
      // The model is changed while the page stays open, and the filter follows it at once, so the
      // filter reads the model at each key press.
      records.model = static_cast<int8_t>(c.model);
      c.field->setFocus();
      // Cleared so that the keys go into an empty field with the caret at its end.
      c.field->clear();
      QTest::keyClicks(c.field, QString::fromLatin1(c.keys));
      QCOMPARE(c.field->text(), QString::fromLatin1(c.text));
    }
    // A digit cannot go in front of the minus sign unless the sign is selected.
    correction->setText(QStringLiteral("-7"));
    // With the caret at 0, in front of the minus, the 5 is refused. With the minus selected, the 5
    // replaces it and gives "57".
    correction->setCursorPosition(0);
    QTest::keyClick(correction, Qt::Key_5);
    QCOMPARE(correction->text(), QStringLiteral("-7"));
    correction->setSelection(0, 1);
    QTest::keyClick(correction, Qt::Key_5);
    QCOMPARE(correction->text(), QStringLiteral("57"));
    // Backspace and Delete pass.
    QTest::keyClick(correction, Qt::Key_Backspace);
    // Backspace has removed the 5, leaving "7". Delete at the start then empties the field.
    correction->setCursorPosition(0);
    QTest::keyClick(correction, Qt::Key_Delete);
    QCOMPARE(correction->text(), QString());
    page->hide();
  }

  void theButtonsStepTheCorrectionAndLeavingAddsThePlus() {
    TestRecords records;
    auto page = CreatePage<TfrmOffset4>(records);
    page->show();
    QVERIFY(QTest::qWaitForWindowExposed(page.get()));
    TUpDown* spin = page->spinOffset[kMagenta];
    QLineEdit* field = page->editOffset[kMagenta];
    // From "0", twelve steps of 1 down stop at -8.
    for (int i = 0; i < 12; ++i) QTest::mouseClick(spin->DownButton(), Qt::LeftButton);
    QCOMPARE(field->text(), QStringLiteral("-8"));
    // Releasing the button points the view at that colour's correction row.
    QCOMPARE(page->focusWidget(), field);
    // The click also focuses the field, which points the view at magenta's band at 115.
    QCOMPARE(page->ScrollTargetPosition, 115);
    // After many steps down, a typed value still steps both ways: the buttons' own position,
    // which would stand at its lower end by now, is put back before each step.
    field->setText(QStringLiteral("+3"));
    // The step starts from the typed "+3", not from where the buttons stood.
    QTest::mouseClick(spin->DownButton(), Qt::LeftButton);
    QCOMPARE(field->text(), QStringLiteral("+2"));
    field->setText(QStringLiteral("-3"));
    QTest::mouseClick(spin->UpButton(), Qt::LeftButton);
    QCOMPARE(field->text(), QStringLiteral("-2"));
    // Twenty steps up from -2 reach +8 and stop there; one step down then gives +7.
    for (int i = 0; i < 20; ++i) QTest::mouseClick(spin->UpButton(), Qt::LeftButton);
    QCOMPARE(field->text(), QStringLiteral("+8"));
    QTest::mouseClick(spin->DownButton(), Qt::LeftButton);
    QCOMPARE(field->text(), QStringLiteral("+7"));

    field->setText(QStringLiteral("3"));
    // Leaving the field passes its text through the plus rule: "3" becomes "+3", and "1.5" is left
    // as it is.
    page->editOffset[kYellow]->setFocus();
    QCOMPARE(field->text(), QStringLiteral("+3"));
    page->editOffset[kYellow]->setText(QStringLiteral("1.5"));
    page->editOffset[kCyan]->setFocus();
    QCOMPARE(page->editOffset[kYellow]->text(), QStringLiteral("1.5"));
    page->hide();
  }

  void nextChecksTheFieldsAndFocusesTheFirstFault() {
    TestRecords records;
    auto page = CreatePage<TfrmOffset4>(records);
    // Every current field is set to "0", so that only the fields changed below can fail.
    for (int colour = 0; colour < 3; ++colour) page->editCurValue[colour]->setText("0");
    page->editOffset[kMagenta]->setText(QString());
    // With magenta's correction empty, the two messages come in the order CheckValues gives them,
    // and the focus goes to that field.
    int result = ShowAndAct(*page, [&] { QTest::mouseClick(page->btnNext, Qt::LeftButton); });
    QCOMPARE(result, kLeftOpen);
    QCOMPARE(Texts(*boxes_),
             QStringList({"有効な値を設定してください。", "補正値の有効範囲は-8～8です。"}));
    QCOMPARE(page->focusWidget(), page->editOffset[kMagenta]);

    boxes_->shown.clear();
    page->editOffset[kMagenta]->setText(QStringLiteral("+1"));
    page->editCurValue[kYellow]->setText(QStringLiteral("41"));
    QLineEdit* focused = nullptr;
    QString selected;
    // The focus and selection are read inside the act, while the page is still open. The failing
    // field comes back focused, with all its text, "41", selected.
    result = ShowAndAct(*page, [&] {
      QTest::mouseClick(page->btnNext, Qt::LeftButton);
      focused = qobject_cast<QLineEdit*>(page->focusWidget());
      selected = focused != nullptr ? focused->selectedText() : QString();
    });
    QCOMPARE(result, kLeftOpen);
    QCOMPARE(Texts(*boxes_), QStringList({"現在設定値の有効範囲は-40～40です。"}));
    QCOMPARE(focused, page->editCurValue[kYellow]);
    QCOMPARE(selected, QStringLiteral("41"));

    boxes_->shown.clear();
    page->editCurValue[kYellow]->setText(QStringLiteral("-40"));
    result = ShowAndAct(*page, [&] { QTest::mouseClick(page->btnNext, Qt::LeftButton); });
    // With every field valid, Next closes the page with mrOk and shows no box.
    QCOMPARE(result, mrOk);
    QVERIFY(boxes_->shown.empty());
    // Back never checks.
    page->editOffset[kCyan]->setText(QStringLiteral("99"));
    // Back closes the page with mrRetry and no check, even with 99 in a correction.
    result = ShowAndAct(*page, [&] { QTest::mouseClick(page->btnPrev, Qt::LeftButton); });
    QCOMPARE(result, mrRetry);
    QVERIFY(boxes_->shown.empty());
  }

  void theSamplePictures() {
    // Both sheets are 380 × 310 with a 16-colour palette, and their bands start at rows 0, 115 and
    // 230.
    for (const char* name : {"COL_PTN_XEX", "COL_PTN_YEX"}) {
      const QImage sheet(QStringLiteral(":/sheets/") + QString::fromLatin1(name));
      QCOMPARE(sheet.size(), QSize(380, 310));
      QCOMPARE(sheet.colorCount(), 16);
      for (int colour = 0; colour < 3; ++colour) {
        const int top = colour * 115;
        // A dark number in each of the nine columns of the strip 56 to 76 below the band's top.
        for (int i = 0; i < 9; ++i) {
          // A cell passes once any of its pixels has a grey level below 64; the loops stop at the
          // first such pixel.
          const SheetRect cell = PatchNumberRect(i);
          bool ink = false;
          for (int y = top + cell.top; y < top + cell.bottom() && !ink; ++y) {
            for (int x = cell.left; x < cell.right() && !ink; ++x) {
              ink = qGray(sheet.pixel(x, y)) < 64;
            }
          }
          QVERIFY2(ink,
                   qPrintable(QStringLiteral("%1 band %2 patch %3").arg(name).arg(colour).arg(i)));
        }
        // The band's toner appears in its patches.
        const QRgb toner[3] = {qRgb(0, 255, 255), qRgb(255, 0, 255), qRgb(255, 255, 0)};
        // The middle patch, 4, must hold the band's own toner in at least one pixel. The toners
        // are listed in the order of the colour indexes: cyan, magenta, yellow.
        const SheetRect patch = PatchRect(4);
        bool found = false;
        for (int y = top + patch.top; y < top + patch.bottom(); ++y) {
          for (int x = patch.left; x < patch.right(); ++x) {
            found = found || sheet.pixel(x, y) == toner[colour];
          }
        }
        QVERIFY(found);
      }
    }
  }

  void aPictureThatCannotBeLoadedIsReported() {
    TestRecords records;
    // The folder is put back right after the page is made, before any check that could end the
    // test early, so that later tests load the sheets.
    TfrmOffset4::PictureFolder = QStringLiteral(":/none/");
    auto page = CreatePage<TfrmOffset4>(records);
    TfrmOffset4::PictureFolder = QStringLiteral(":/sheets/");
    // A picture that cannot be loaded gives an error box while the page is made, and leaves the
    // picture empty.
    QCOMPARE(Texts(*boxes_),
             QStringList({"ﾘｿｰｽの読み出しに失敗しました。\n印刷ｲﾒｰｼﾞは表示されません。"}));
    QCOMPARE(boxes_->shown[0].style, MB_OK | MB_ICONERROR);
    QVERIFY(page->imgOffsetPrint->pixmap().isNull());
    page->show();
    QVERIFY(QTest::qWaitForWindowExposed(page.get()));
    // The view still scrolls as far as it does with the sheet, to 229.
    QCOMPARE(page->scrOffsetPrint->verticalScrollBar()->maximum(), 310 - 81);
    page->hide();
  }

  // --- step 6 ---

  void theConfirmationPageShowsTheRecords() {
    // The records are set before the page is made. Fields left unset show as 0, as cyan's Y
    // correction does.
    TestRecords records;
    records.x.Current[kCyan] = -12;
    records.x.Correction[kCyan] = 0.5;
    records.x.Correction[kMagenta] = -1.5;
    records.y.Current[kYellow] = 7;
    records.y.Correction[kYellow] = 3;
    auto page = CreatePage<TfrmOffset6>(records);
    QCOMPARE(page->btnNext->text(), QStringLiteral("調整実行"));
    QCOMPARE(page->lblStepTitle->text(), QStringLiteral("■調整の実行"));
    QCOMPARE(page->lblGuidance->text(), QStringLiteral("以下の設定でプリンタを調整します。"));
    QCOMPARE(page->grpX->geometry(), QRect(28, 56, 168, 182));
    QCOMPARE(page->grpColour[1][kYellow]->geometry(), QRect(14, 126, 140, 49));
    QCOMPARE(page->lblItem2[0][kCyan]->text(), QStringLiteral("補　正　値："));
    // The fixed-pitch face, so that the right-aligned numbers line up.
    QVERIFY(QStringList({"IPAGothic", "IPAゴシック"})
                .contains(QFontInfo(page->grpColour[0][kCyan]->font()).family()));

    page->show();
    QVERIFY(QTest::qWaitForWindowExposed(page.get()));
    QCOMPARE(page->lblText1[0][kCyan]->text(), QStringLiteral("-12"));
    QCOMPARE(page->lblText2[0][kCyan]->text(), QStringLiteral("0.5"));
    QCOMPARE(page->lblText2[0][kMagenta]->text(), QStringLiteral("-1.5"));
    QCOMPARE(page->lblText1[1][kYellow]->text(), QStringLiteral("7"));
    QCOMPARE(page->lblText2[1][kYellow]->text(), QStringLiteral("3"));
    QCOMPARE(page->lblText2[1][kCyan]->text(), QStringLiteral("0"));
    // Right-aligned: every value ends 126 pixels from its box's left.
    for (QLabel* value :
         {page->lblText1[0][kCyan], page->lblText2[0][kMagenta], page->lblText2[1][kYellow]}) {
      // The right edge of each value label, plus one, is 126, so values of different lengths end
      // in the same column.
      QCOMPARE(value->geometry().right() + 1, 126);
    }
    QVERIFY(page->lblText1[0][kCyan]->isVisible());
    Save(*page, "talvreg-page6.png");
    page->hide();

    // The records are changed while the page is hidden. The next showing reads them again, and
    // model 1 hides the current-value items and values on both axes, leaving the corrections.
    records.model = 1;
    records.x.Correction[kCyan] = 2;
    page->show();
    QVERIFY(QTest::qWaitForWindowExposed(page.get()));
    QCOMPARE(page->lblText2[0][kCyan]->text(), QStringLiteral("2"));
    for (int axis = 0; axis < 2; ++axis) {
      for (int colour = 0; colour < 3; ++colour) {
        QVERIFY(!page->lblItem1[axis][colour]->isVisible());
        QVERIFY(!page->lblText1[axis][colour]->isVisible());
        QVERIFY(page->lblText2[axis][colour]->isVisible());
      }
    }
    page->hide();
  }

 private:
  std::unique_ptr<testsupport::TempRoot> root_;
  std::unique_ptr<testsupport::ScriptedMessageBoxes> boxes_;
  // Optional, so that cleanup can end the replacement before the boxes it refers to are destroyed,
  // and init can emplace a new one for each test.
  std::optional<platform::ScopedServiceReplacement<TMessageBoxHost>> boxesInPlace_;
};

QTEST_MAIN(OffsetPagesFormTest)
#include "OffsetPagesFormTest.moc"
