// The wizard's pages under English: their own texts in English, every text within its control,
// and a picture of each page beside the tests (talvreg-page<n>-en.png), and of the longest
// message a page shows (talvreg-message-en.png).
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollArea>
#include <QtTest>

#include "classlib/MessageBox.h"
#include "classlib/TApplication.h"
#include "classlib/TPrinter.h"
#include "classlib/qt/QtMessageBoxHost.h"
#include "platform/spooler/Spooler.h"
#include "tests/support/ClippedText.h"
#include "tests/support/ScopedLanguage.h"
#include "tests/support/TempRoot.h"
#include "tests/support/TestPrinters.h"
#include "tests/wizard/TestRecords.h"
#include "wizard/core/WizardStrings.h"
#include "wizard/qt/AdjustmentPageForm.h"
#include "wizard/qt/ConfirmationPageForm.h"
#include "wizard/qt/IntroPageForm.h"
#include "wizard/qt/OffsetPagesForm.h"
#include "wizard/qt/PrinterPageForm.h"
#include "wizard/qt/StepPageForm.h"

using namespace wizard;

namespace {

using testsupport::TestRecords;

// Shows the page, saves its picture and returns the texts that do not fit.
QStringList ShownAndSaved(TfrmOffset0& page, int step) {
  // On failure this returns one entry naming the problem, so the caller's check fails with that
  // text.
  page.show();
  if (!QTest::qWaitForWindowExposed(&page)) return {QStringLiteral("page not shown")};
  // %1 takes the step number, which gives one picture per page.
  page.grab().save(QStringLiteral(QZ_ARTIFACT_DIR "/talvreg-page%1-en.png").arg(step));
  const QStringList clipped = testsupport::ClippedTexts(page);
  page.hide();
  return clipped;
}

// A macro, not a function, because QVERIFY2 returns only from the function it is written in;
// do/while makes it a single statement.
#define VerifyShown(page, step)                                                  \
  do {                                                                           \
    const QStringList clipped = ShownAndSaved(page, step);                       \
    QVERIFY2(clipped.isEmpty(), qPrintable(clipped.join(QStringLiteral("; ")))); \
  } while (false)

}  // namespace

class EnglishPagesFormTest : public QObject {
  Q_OBJECT

 private slots:
  // Runs after english_ is in place, so WizardTitle() yields the English title.
  void initTestCase() { Application().Title = WizardTitle(); }

  // Each test gets a fresh temporary root, which cleanup removes.
  void init() { root_ = std::make_unique<testsupport::TempRoot>(); }
  void cleanup() { root_.reset(); }

  void theTextPages() {
    auto intro = CreatePage<TfrmOffset1>();
    QCOMPARE(intro->windowTitle(), QStringLiteral("ORVELLA Color Lumetra QZ Color Registration"));
    QCOMPARE(intro->lblStepTitle->text(), QStringLiteral("Color Registration"));
    QCOMPARE(intro->btnNext->text(), QStringLiteral("Start"));
    QCOMPARE(intro->lblItem2->text(), QStringLiteral("When supplies are replaced"));
    VerifyShown(*intro, 1);

    auto question = CreatePage<TfrmOffset3>();
    QCOMPARE(question->grpStep->title(), QStringLiteral("Is an adjustment needed?"));
    QCOMPARE(question->btnPrev->text(), QStringLiteral("< Back"));
    VerifyShown(*question, 3);
  }

  void thePrinterPage() {
    QVERIFY(testsupport::InstallTestPrinter("Lumetra", "Color Lumetra QZ", "LPT1:"));
    // Refreshing after the install lets the printer page list the new printer.
    Printer().Refresh();
    auto page = CreatePage<TfrmOffset2>();
    QCOMPARE(page->chkAll->text(), QStringLiteral("Show all printers"));
    VerifyShown(*page, 2);
  }

  void theOffsetPages() {
    TestRecords records;
    // The X and Y pages share one set of records, so changing records.model below affects both.
    auto x = CreatePage<TfrmOffset4>(records);
    QCOMPARE(x->lblStepTitle->text(), QStringLiteral("Adjust the X Direction"));
    QCOMPARE(x->lblItem2[kCyan]->text(), QStringLiteral("Offset"));
    VerifyShown(*x, 4);
    auto y = CreatePage<TfrmOffset5>(records);
    VerifyShown(*y, 5);
    // The guidance ends above the sample sheet, in both variants.
    for (const int8_t model : {0, 1}) {
      records.model = model;
      // y is cast to its TfrmOffset4 base so both pages fit one list.
      for (TfrmOffset4* page : {x.get(), static_cast<TfrmOffset4*>(y.get())}) {
        page->show();
        QVERIFY(QTest::qWaitForWindowExposed(page));
        // The bottom of the guidance must lie above the top of the sample sheet's scroll area for
        // both model values.
        QVERIFY2(page->lblGuidance->geometry().bottom() < page->scrOffsetPrint->y(),
                 qPrintable(page->lblGuidance->text()));
        page->hide();
      }
    }
  }

  void theConfirmationPage() {
    TestRecords records;
    auto page = CreatePage<TfrmOffset6>(records);
    QCOMPARE(page->btnNext->text(), QStringLiteral("Adjust"));
    QCOMPARE(page->grpX->title(), QStringLiteral("X direction"));
    VerifyShown(*page, 6);
  }

  // Values whose sum lies out of range, and Next: the page's longest message, in English and
  // whole, in the program's own message box.
  void theLongestMessageOfAnOffsetPage() {
    QtMessageBoxHost boxes;
    // Real Qt message boxes are used here, so the box can be read and photographed.
    platform::ScopedServiceReplacement<TMessageBoxHost> boxesInPlace(MessageBoxHostSlot(), boxes);
    TestRecords records;
    auto page = CreatePage<TfrmOffset4>(records);
    // All values start at zero; then cyan gets 40 plus an offset of 5, a sum of 45, outside the
    // -40 to 40 range the message states.
    for (int colour = 0; colour < 3; ++colour) {
      page->editCurValue[colour]->setText(QStringLiteral("0"));
      page->editOffset[colour]->setText(QStringLiteral("0"));
    }
    page->editCurValue[kCyan]->setText(QStringLiteral("40"));
    page->editOffset[kCyan]->setText(QStringLiteral("5"));
    QString caption, text;
    QStringList clipped;
    // The outer timer runs once the page's modal loop is going. The inner timer is queued before
    // Next is clicked, so it runs inside the message box's own modal loop while the click is still
    // waiting.
    QTimer::singleShot(0, page.get(), [&] {
      QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        // Without a box the texts stay empty and the checks below fail.
        if (box == nullptr) return;
        caption = box->windowTitle();
        text = box->text();
        clipped = testsupport::ClippedTexts(*box);
        box->grab().save(QStringLiteral(QZ_ARTIFACT_DIR "/talvreg-message-en.png"));
        for (QAbstractButton* button : box->buttons()) {
          if (button->text() == QStringLiteral("OK")) QTest::mouseClick(button, Qt::LeftButton);
        }
      });
      QTest::mouseClick(page->btnNext, Qt::LeftButton);
      // Ends the page's modal showing once the message box is closed.
      page->done(mrCancel);
    });
    page->ShowModal();
    QCOMPARE(caption, QStringLiteral("ORVELLA Color Lumetra QZ Color Registration"));
    QVERIFY2(
        text.startsWith(QStringLiteral("The current setting plus the offset is out of range.")),
        qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral("The valid range is -40 to 40.")), qPrintable(text));
    QVERIFY2(clipped.isEmpty(), qPrintable(clipped.join(QStringLiteral("; "))));
    // After the message, focus goes back to cyan's current-value field.
    QCOMPARE(page->focusWidget(), page->editCurValue[kCyan]);
  }

 private:
  // Held for the object's whole life, so every test and initTestCase run under English.
  testsupport::ScopedLanguage english_{platform::Language::kEnglish};
  std::unique_ptr<testsupport::TempRoot> root_;
};

QTEST_MAIN(EnglishPagesFormTest)
#include "EnglishPagesFormTest.moc"
