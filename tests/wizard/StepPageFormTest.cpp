/*
 * Drives the wizard's Qt step pages under QtTest. It checks the texts and geometry of the
 * introduction and question pages, the modal result of each way of closing, the help topics, the
 * driver's border and button settings, centring, and the English fallbacks for missing strings.
 * Modal showings go through ShowAndAct, which posts the action into the page's own event loop and
 * ends any page the action leaves open, so a fault fails the test instead of blocking it. Within
 * one test a page from CreatePage may be shown several times.
 */
#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QtTest>
#include <functional>

#include "classlib/TApplication.h"
#include "platform/CodePage.h"
#include "tests/support/ScriptedHelp.h"
#include "tests/wizard/TestRecords.h"
#include "wizard/core/WizardStrings.h"
#include "wizard/qt/AdjustmentPageForm.h"
#include "wizard/qt/IntroPageForm.h"
#include "wizard/qt/OffsetPagesForm.h"
#include "wizard/qt/StepPageForm.h"

using namespace wizard;

namespace {

// Result ShowAndAct forces on a page still open after its action. The Help case expects it,
// because Help does not close the page.
constexpr int kLeftOpen = -100;

// A page of step 2 made on the base alone.
class StepTwoPage : public TfrmOffset0 {
 public:
  // Step 2 built on the base class alone, which is enough for the step 2 title and help topic.
  StepTwoPage() { StepId = 2; }
};

// Shows the page through the driver's interface and lets `act` work on it while it is open. A
// page that `act` leaves open is ended with kLeftOpen, so a fault fails instead of hanging; the
// guard belongs to its own showing only.
int ShowAndAct(TfrmOffset0& page, const std::function<void(TfrmOffset0&)>& act) {
  // Counts every showing in the process. Each guard compares its own number with the latest, so a
  // guard left over from an earlier showing never closes a later one.
  static int showings = 0;
  const int showing = ++showings;
  // Zero-delay timers fire only once ShowModal's loop is running, so act sees the page open. With
  // page as context, Qt drops both timers if the page is destroyed first.
  QTimer::singleShot(0, &page, [&page, act, showing] {
    act(page);
    QTimer::singleShot(0, &page, [&page, showing] {
      if (showing == showings && page.isVisible()) page.done(kLeftOpen);
    });
  });
  return page.ShowModal();
}

// Left edges of the four buttons, in the order Exit, Back, Next, Help.
QList<int> ButtonLeftsOf(const TfrmOffset0& page) {
  return {page.btnExit->x(), page.btnPrev->x(), page.btnNext->x(), page.btnHelp->x()};
}

}  // namespace

class StepPageFormTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    // Stored in CP932, yet the window title below compares equal to the Unicode text, so the page
    // converts it.
    Application().Title = platform::Utf8ToCp932("ORVELLA Color Lumetra QZ色ズレ調整");
  }

  void theIntroductionPage() {
    auto page = CreatePage<TfrmOffset1>();
    QCOMPARE(page->StepId, 1);
    QCOMPARE(page->windowTitle(), QStringLiteral("ORVELLA Color Lumetra QZ色ズレ調整"));
    QCOMPARE(page->size(), QSize(392, 336));
    QCOMPARE(page->lblStepTitle->text(), QStringLiteral("■色ズレ調整"));
    QVERIFY(page->lblGuidance->text().startsWith(QStringLiteral("色ズレ調整は、")));
    QCOMPARE(page->btnNext->text(), QStringLiteral("調整開始"));
    QCOMPARE(page->btnExit->text(), QStringLiteral("終了"));
    QCOMPARE(page->btnPrev->text(), QStringLiteral("< 戻る "));
    QCOMPARE(page->btnHelp->text(), QStringLiteral("ヘルプ(&H)"));
    // The introduction is the first step, so Back is disabled.
    QVERIFY(!page->btnPrev->isEnabled());
    QCOMPARE(page->grpStep1->geometry(), QRect(66, 100, 260, 124));
    QCOMPARE(page->grpStep1->title(), QString());
    QCOMPARE(page->lblText2->geometry(), QRect(16, 74, 232, 42));
    // The guidance sizes itself to its two lines and stays above the group box.
    QCOMPARE(page->lblGuidance->pos(), QPoint(28, 28));
    QVERIFY(page->lblGuidance->height() > 16);
    QVERIFY(page->lblGuidance->geometry().bottom() < 100);
    QCOMPARE(ButtonLeftsOf(*page), QList<int>({18, 118, 198, 286}));
    QCOMPARE(page->btnNext->geometry(), QRect(198, 260, 66, 24));

    CenterPageAt(*page, 500, 400);
    page->show();
    QVERIFY(QTest::qWaitForWindowExposed(page.get()));
    QCOMPARE(page->focusWidget(), page->btnNext);
    // The screenshot goes to the artifact directory given at build time, and nothing compares it.
    page->grab().save(QStringLiteral(QZ_ARTIFACT_DIR "/talvreg-page1.png"));
    page->hide();
  }

  void theQuestionPage() {
    auto page = CreatePage<TfrmOffset3>();
    QCOMPARE(page->lblStepTitle->text(), QStringLiteral("■現在の設定状態の確認"));
    QCOMPARE(page->btnNext->text(), QStringLiteral("確認"));
    QVERIFY(page->btnPrev->isEnabled());
    QCOMPARE(page->grpStep->geometry(), QRect(46, 84, 300, 154));
    QCOMPARE(page->grpStep->title(), QStringLiteral("調整が必要ですか？"));
    QCOMPARE(page->radioNo->geometry(), QRect(20, 94, 262, 14));
    // Yes is the default choice, so NoAdjustmentChosen starts false.
    QVERIFY(page->radioYes->isChecked());
    QVERIFY(!page->NoAdjustmentChosen());

    page->show();
    QVERIFY(QTest::qWaitForWindowExposed(page.get()));
    page->grab().save(QStringLiteral(QZ_ARTIFACT_DIR "/talvreg-page3.png"));
    page->hide();
  }

  void theQuestionPageKeepsItsChoiceBetweenVisits() {
    auto page = CreatePage<TfrmOffset3>();
    // The same page is shown twice. The first showing picks No and leaves with Next, and the
    // second leaves at once with Back; the choice survives both closings.
    QCOMPARE(ShowAndAct(*page,
                        [](TfrmOffset0& p) {
                          QTest::mouseClick(static_cast<TfrmOffset3&>(p).radioNo, Qt::LeftButton);
                          QTest::mouseClick(p.btnNext, Qt::LeftButton);
                        }),
             mrOk);
    QCOMPARE(
        ShowAndAct(*page, [](TfrmOffset0& p) { QTest::mouseClick(p.btnPrev, Qt::LeftButton); }),
        mrRetry);
    QVERIFY(page->NoAdjustmentChosen());
    QVERIFY(page->radioNo->isChecked());
  }

  void eachWayOfClosingGivesItsModalResult() {
    struct Case {
      const char* name;
      std::function<void(TfrmOffset0&)> act;
      int result;
    } cases[] = {
        {"Next", [](TfrmOffset0& p) { QTest::mouseClick(p.btnNext, Qt::LeftButton); }, mrOk},
        {"Back", [](TfrmOffset0& p) { QTest::mouseClick(p.btnPrev, Qt::LeftButton); }, mrRetry},
        {"Exit", [](TfrmOffset0& p) { QTest::mouseClick(p.btnExit, Qt::LeftButton); }, mrCancel},
        {"Escape", [](TfrmOffset0& p) { QTest::keyClick(&p, Qt::Key_Escape); }, mrCancel},
        {"the frame's close box", [](TfrmOffset0& p) { p.close(); }, mrCancel},
        {"Help keeps it open", [](TfrmOffset0& p) { QTest::mouseClick(p.btnHelp, Qt::LeftButton); },
         kLeftOpen},
    };
    auto page = CreatePage<TfrmOffset3>();
    for (const Case& c : cases) {
      QCOMPARE_EQ(ShowAndAct(*page, c.act), c.result);
      // The Help case expects mrNone after the close-box case left mrCancel, so each showing
      // resets ModalResult, and ending through kLeftOpen leaves it unset.
      QCOMPARE_EQ(page->ModalResult, c.result == kLeftOpen ? mrNone : c.result);
      QVERIFY2(!page->isVisible(), c.name);
    }
  }

  void helpOpensTheTopicOfTheStep() {
    testsupport::ScriptedHelp help;
    platform::ScopedServiceReplacement helpInPlace(HelpHostSlot(), help);
    Application().HelpFile = "C:\\PROGRAMS\\TALVREG\\TALVREG.hlp";
    auto second = CreatePage<StepTwoPage>();
    auto third = CreatePage<TfrmOffset3>();
    // Neither page is shown, so Help works on a hidden page and leaves it hidden. The expected
    // contexts 1002 and 1003 match the step numbers 2 and 3.
    QTest::mouseClick(second->btnHelp, Qt::LeftButton);
    QTest::mouseClick(third->btnHelp, Qt::LeftButton);
    QCOMPARE(help.shown.size(), size_t{2});
    QCOMPARE(help.shown[0].helpFile, Application().HelpFile);
    QCOMPARE(help.shown[0].command, HELP_CONTEXT);
    QCOMPARE(help.shown[0].data, uintptr_t{1002});
    QCOMPARE(help.shown[1].data, uintptr_t{1003});
    QVERIFY(!second->isVisible());
  }

  void theDriversSettingsOnThePage() {
    auto page = CreatePage<StepTwoPage>();
    QCOMPARE(page->lblStepTitle->text(), QStringLiteral("■色ズレ調整印刷・現在の調整状態の確認"));
    // Each setter runs before the page is shown, and the checks below run after show.
    page->SetHelpButtonVisible(false);
    page->SetBackEnabled(false);
    page->SetDialogBorder(false);
    page->show();
    QVERIFY(QTest::qWaitForWindowExposed(page.get()));
    QVERIFY(!page->btnHelp->isVisible());
    QVERIFY(!page->btnPrev->isEnabled());
    QVERIFY(page->windowFlags().testFlag(Qt::FramelessWindowHint));
    // Changing window flags hides a Qt widget, so the page must still be visible after the border
    // returns.
    page->SetDialogBorder(true);
    QVERIFY(page->isVisible());
    QVERIFY(!page->windowFlags().testFlag(Qt::FramelessWindowHint));
    page->hide();
  }

  void centredPagesAndTheirButtons() {
    auto narrow = CreatePage<TfrmOffset1>();
    CenterPageAt(*narrow, 500, 400);
    // 500 minus half of the page's 392 width gives 304, and 400 minus half of its 336 height gives
    // 232.
    QCOMPARE(narrow->Bounds().left, 304);
    QCOMPARE(narrow->Bounds().top, 232);
    // Every button sits 11 to the right of where it was before centring; for example, 18 became
    // 29.
    QCOMPARE(ButtonLeftsOf(*narrow), QList<int>({29, 129, 209, 297}));
    const testsupport::TestRecords records;
    auto wide = CreatePage<TfrmOffset4>(records);
    CenterPageAt(*wide, 500, 400);
    QCOMPARE(wide->Bounds().left, 276);
    // The wide page's left edge is 28 smaller than the narrow one's, and its buttons lie 28
    // further right, so they stay centred in the extra width.
    QCOMPARE(ButtonLeftsOf(*wide), QList<int>({57, 157, 237, 325}));
  }

  void missingStringsShowTheEnglishTexts() {
    // The page's title and guidance texts and the button captions. Each is saved before removal,
    // and the dereference needs it to be present.
    const int ids[] = {3,
                       19,
                       kStringExitCaption,
                       kStringBackCaption,
                       kStringNextCaption,
                       kStringHelpCaption,
                       kStringConfirmCaption};
    std::vector<std::pair<int, std::string>> saved;
    for (int id : ids) {
      saved.emplace_back(id, *WizardStrings().Load(id));
      WizardStrings().Remove(id);
    }
    auto page = CreatePage<TfrmOffset3>();
    // Restored straight after the page is made, before any QCOMPARE can return early and leave the
    // strings missing for later tests.
    for (const auto& [id, text] : saved) WizardStrings().Replace(id, text);
    QCOMPARE(page->lblStepTitle->text(), QStringLiteral("# Color calibration."));
    QCOMPARE(page->lblGuidance->text(), QStringLiteral("Failed loading resources."));
    QCOMPARE(page->btnExit->text(), QStringLiteral("E&xit"));
    QCOMPARE(page->btnPrev->text(), QStringLiteral("&< Back"));
    // With the confirm caption missing, Next shows the same English text as Exit.
    QCOMPARE(page->btnNext->text(), QStringLiteral("E&xit"));
    QCOMPARE(page->btnHelp->text(), QStringLiteral("&Help"));
  }
};

// QTEST_MAIN supplies main with the QApplication the widgets need. The .moc include brings in the
// meta-object code for the Q_OBJECT class declared in this file.
QTEST_MAIN(StepPageFormTest)
#include "StepPageFormTest.moc"
