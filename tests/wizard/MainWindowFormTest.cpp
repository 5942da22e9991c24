#include <QApplication>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTextBrowser>
#include <QTimer>
#include <QtTest>
#include <deque>
#include <memory>

#include "classlib/TApplication.h"
#include "classlib/TPrinter.h"
#include "classlib/qt/QtHelpViewer.h"
#include "platform/CodePage.h"
#include "platform/Profile.h"
#include "platform/spooler/SettingsChange.h"
#include "platform/spooler/Spooler.h"
#include "tests/support/ClippedText.h"
#include "tests/support/EnglishHelpTopics.h"
#include "tests/support/ScopedLanguage.h"
#include "tests/support/TempRoot.h"
#include "tests/support/TestPrinters.h"
#include "wizard/core/WizardStrings.h"
#include "wizard/qt/AdjustmentPageForm.h"
#include "wizard/qt/ConfirmationPageForm.h"
#include "wizard/qt/IntroPageForm.h"
#include "wizard/qt/MainWindowForm.h"
#include "wizard/qt/OffsetPagesForm.h"
#include "wizard/qt/PrinterPageForm.h"

using namespace wizard;

namespace {

// The program's forms, made in their order as the program makes them.
struct WizardForms {
  WizardForms() {
    frmMain.FormCreate();
    pages[1] = CreatePage<TfrmOffset1>(&frmMain);
    pages[2] = CreatePage<TfrmOffset2>(&frmMain);
    pages[3] = CreatePage<TfrmOffset3>(&frmMain);
    pages[4] = CreatePage<TfrmOffset4>(frmMain.Driver(), &frmMain);
    pages[5] = CreatePage<TfrmOffset5>(frmMain.Driver(), &frmMain);
    pages[6] = CreatePage<TfrmOffset6>(frmMain.Driver(), &frmMain);
    WizardPageSet set;
    for (int step = 1; step <= kLastStep; ++step) set.Steps[step] = pages[step].get();
    set.Printer = dynamic_cast<PrinterPage*>(pages[2].get());
    set.Adjustment = dynamic_cast<AdjustmentPage*>(pages[3].get());
    set.OffsetX = dynamic_cast<OffsetPage*>(pages[4].get());
    set.OffsetY = dynamic_cast<OffsetPage*>(pages[5].get());
    frmMain.Driver().SetPages(set);
  }
  TfrmMainWindow frmMain;
  std::unique_ptr<TfrmOffset0> pages[kLastStep + 1];
};

// Stands in for the person: acts on each page as it comes up, in the order scripted, and notes
// which page it was. A page beyond the script is left with Exit, so a fault ends the run.
class Person : public QObject {
 public:
  using Act = std::function<void(TfrmOffset0&)>;
  explicit Person(std::deque<Act> acts) : acts_(std::move(acts)) {
    connect(&poll_, &QTimer::timeout, this, [this] { Look(); });
    poll_.start(5);
  }

  QList<int> steps;
  QList<QRect> frames;
  int unscripted = 0;

 private:
  void Look() {
    auto* page = dynamic_cast<TfrmOffset0*>(QApplication::activeModalWidget());
    if (page == nullptr || !page->isVisible() || page == handled_) return;
    handled_ = page;
    steps << page->StepId;
    frames << page->frameGeometry();
    if (acts_.empty()) {
      ++unscripted;
      QTest::mouseClick(page->btnExit, Qt::LeftButton);
    } else {
      const Act act = acts_.front();
      acts_.pop_front();
      act(*page);
    }
    // The next showing, also of the same page, counts anew once this one has closed.
    QTimer::singleShot(0, this, [this, page] {
      if (!page->isVisible()) handled_ = nullptr;
    });
  }

  std::deque<Act> acts_;
  QTimer poll_;
  TfrmOffset0* handled_ = nullptr;
};

void Click(QPushButton* button) { QTest::mouseClick(button, Qt::LeftButton); }

Person::Act Next() {
  return [](TfrmOffset0& p) { Click(p.btnNext); };
}
Person::Act Back() {
  return [](TfrmOffset0& p) { Click(p.btnPrev); };
}
Person::Act Exit() {
  return [](TfrmOffset0& p) { Click(p.btnExit); };
}

}  // namespace

class MainWindowFormTest : public QObject {
  Q_OBJECT

 private slots:
  // As the program: it ends when its main window closes, not when the last page does.
  void initTestCase() { qApp->setQuitOnLastWindowClosed(false); }

  void init() {
    root_ = std::make_unique<testsupport::TempRoot>();
    QVERIFY(testsupport::InstallTestPrinter("QZ", "ORVELLA Color Lumetra QZ", "LPT1:"));
    // The default printer, so that the printer page starts with it chosen.
    QVERIFY(platform::spooler().SetDefaultPrinter("QZ"));
    Printer().Refresh();
    Printer().SetPrinterIndex(-1);
    Application().Title = platform::Utf8ToCp932("ORVELLA Color Lumetra QZ色ズレ調整");
  }
  void cleanup() { root_.reset(); }

  // The program's run: the wizard starts from the event loop and its end ends the loop.
  void exitOnTheFirstPageEndsTheProgram() {
    WizardForms forms;
    Person person({Exit()});
    QCOMPARE(qApp->exec(), 0);
    QCOMPARE(person.steps, QList<int>({1}));
    QCOMPARE(person.unscripted, 0);
    QCOMPARE(forms.frmMain.Driver().CurrentStep, 0);
    QVERIFY(!forms.frmMain.isVisible());
    // The first page appears in the middle of the screen.
    const QPoint centre = QGuiApplication::primaryScreen()->geometry().center();
    QCOMPARE(person.frames[0].topLeft(), QPoint(centre.x() - 196, centre.y() - 168));
  }

  void pagesMoveByTheirButtonsAndEscapeEnds() {
    WizardForms forms;
    Person person(
        {Next(), Back(), Next(), [](TfrmOffset0& p) { QTest::keyClick(&p, Qt::Key_Escape); }});
    QCOMPARE(qApp->exec(), 0);
    QCOMPARE(person.steps, QList<int>({1, 2, 1, 2}));
    QCOMPARE(person.unscripted, 0);
  }

  // "No adjustment" on the question page ends the wizard like Exit.
  void noAdjustmentEndsTheWizard() {
    WizardForms forms;
    auto* printerPage = dynamic_cast<TfrmOffset2*>(forms.pages[2].get());
    printerPage->radioNo->setChecked(true);  // no check sheets
    Person person({Next(), Next(), [](TfrmOffset0& p) {
                     QTest::mouseClick(static_cast<TfrmOffset3&>(p).radioNo, Qt::LeftButton);
                     Click(p.btnNext);
                   }});
    QCOMPARE(qApp->exec(), 0);
    QCOMPARE(person.steps, QList<int>({1, 2, 3}));
    QCOMPARE(person.unscripted, 0);
  }

  void theMaximisedAppearance() {
    platform::profile().WriteString(kSettingsSection, std::string("Appearance"),
                                    std::string("maximize"), kSettingsFile);
    platform::profile().WriteString(kSettingsSection, std::string("HelpButton"),
                                    std::string("INVISIBLE"), kSettingsFile);
    WizardForms forms;
    bool backdropShown = false;
    bool frameless = false;
    bool helpHidden = false;
    QString backdropTitle;
    Person person({[&](TfrmOffset0& p) {
      backdropShown = forms.frmMain.isVisible() && forms.frmMain.isMaximized();
      backdropTitle = forms.frmMain.windowTitle();
      frameless = p.windowFlags().testFlag(Qt::FramelessWindowHint);
      helpHidden = !p.btnHelp->isVisible();
      Click(p.btnExit);
    }});
    QCOMPARE(qApp->exec(), 0);
    QVERIFY(backdropShown);
    QCOMPARE(backdropTitle, QStringLiteral("色ズレ調整"));
    QVERIFY(frameless);
    QVERIFY(helpHidden);
    QVERIFY(!forms.frmMain.isVisible());
    // The backdrop covers the screen's work area, and the page stands in its middle (give or take
    // the few pixels of a window frame).
    const QPoint offset =
        person.frames[0].center() - QGuiApplication::primaryScreen()->availableGeometry().center();
    QVERIFY2(offset.manhattanLength() <= 8,
             qPrintable(QStringLiteral("%1,%2").arg(offset.x()).arg(offset.y())));
  }

  // The topics of the six pages and the contents page, in the folder the help file names.
  void theHelpTopicsAreLaidIntoTheProgramsFolder() {
    TfrmMainWindow frmMain;
    QVERIFY(InstallHelpTopics(QStringLiteral(":/help/TALVREG.hlp")));
    const struct {
      const char* file;
      const char* heading;
    } topics[] = {
        {"contents.html", "<h2>ORVELLA Color Lumetra QZ 色ズレ調整 ヘルプ</h2>"},
        {"1001.html", "<h2>色ズレ調整について</h2>"},
        {"1002.html", "<h2>色ズレ調整印刷・現在の調整状態の確認</h2>"},
        {"1003.html", "<h2>現在の設定状態の確認</h2>"},
        {"1004.html", "<h2>Ｘ座標の調整</h2>"},
        {"1005.html", "<h2>Ｙ座標の調整</h2>"},
        {"1006.html", "<h2>調整の実行</h2>"},
    };
    for (const auto& topic : topics) {
      const std::string page = testsupport::ReadFile(
          root_->File(std::string("PROGRAMS/TALVREG/TALVREG.hlp/") + topic.file));
      QVERIFY2(page.find(topic.heading) != std::string::npos, topic.file);
    }
    // The viewer shows a page's topic from there.
    {
      QtHelpHost viewer;
      platform::ScopedServiceReplacement viewerInPlace(HelpHostSlot(), viewer);
      QVERIFY(Application().HelpContext(1003));
    }
    QtHelpViewer* window = QtHelpViewer::Instance(false);
    QVERIFY(window != nullptr);
    QVERIFY(window->CurrentPage().endsWith(QStringLiteral("TALVREG.hlp/1003.html")));
    window->grab().save(QStringLiteral(QZ_ARTIFACT_DIR "/talvreg-help-1003.png"));
    delete window;
  }

  void everyHelpTopicHasItsEnglishPage() {
    const QStringList faults = testsupport::EnglishHelpFaults(QStringLiteral(":/help/TALVREG.hlp"));
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QStringLiteral("; "))));
  }

  // The help button of a page, as a person clicks it: the page's topic in the language of the
  // process. Under English, a picture of the help window (talvreg-help-en.png).
  void helpButtonShowsTheTopicInTheLanguageOfTheProcess_data() {
    QTest::addColumn<bool>("english");
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("heading");
    QTest::newRow("Japanese") << false << "TALVREG.hlp/1004.html"
                              << QString::fromUtf8("Ｘ座標の調整");
    QTest::newRow("English") << true << "TALVREG.hlp/en/1004.html"
                             << "Adjust the X Direction";
  }
  void helpButtonShowsTheTopicInTheLanguageOfTheProcess() {
    QFETCH(bool, english);
    QFETCH(QString, page);
    QFETCH(QString, heading);
    testsupport::ScopedLanguage language(english ? platform::Language::kEnglish
                                                 : platform::Language::kJapanese);
    Application().Title = WizardTitle();
    TfrmMainWindow frmMain;
    QVERIFY(InstallHelpTopics(QStringLiteral(":/help/TALVREG.hlp")));
    QtHelpHost host;
    platform::ScopedServiceReplacement<THelpHost> helpInPlace(HelpHostSlot(), host);
    auto offsetX = CreatePage<TfrmOffset4>(frmMain.Driver(), &frmMain);
    offsetX->show();
    QVERIFY(QTest::qWaitForWindowExposed(offsetX.get()));
    QTest::mouseClick(offsetX->btnHelp, Qt::LeftButton);
    std::unique_ptr<QtHelpViewer> viewer(QtHelpViewer::Instance(false));
    QVERIFY(viewer != nullptr);
    QVERIFY(QTest::qWaitForWindowExposed(viewer.get()));
    QVERIFY2(viewer->CurrentPage().endsWith(page), qPrintable(viewer->CurrentPage()));
    QVERIFY(viewer->Browser()->toPlainText().startsWith(heading));
    QCOMPARE(viewer->windowTitle(), offsetX->windowTitle());
    if (english) {
      const QStringList clipped = testsupport::ClippedTexts(*viewer);
      QVERIFY2(clipped.isEmpty(), qPrintable(clipped.join(QStringLiteral("; "))));
      QVERIFY(viewer->grab().save(QZ_ARTIFACT_DIR "/talvreg-help-en.png"));
    }
  }

  // A printer added or removed anywhere in the system root: the printer page rebuilds its lists.
  void settingsChangesReachThePrinterPage() {
    struct CountingPrinterPage : PrinterPage {
      int ModelSelector() const override { return 0; }
      bool PatternPrintChosen() const override { return false; }
      void RefreshPrinterList() override { ++refreshes; }
      int refreshes = 0;
    } printerPage;
    TfrmMainWindow frmMain;
    WizardPageSet set;
    set.Printer = &printerPage;
    frmMain.Driver().SetPages(set);
    QVERIFY(platform::BroadcastSettingChange());
    QTRY_COMPARE(printerPage.refreshes, 1);
    QVERIFY(testsupport::InstallTestPrinter("QZ 2", "Color Lumetra QZ", "LPT2:"));
    QTRY_VERIFY(printerPage.refreshes >= 2);
  }

 private:
  std::unique_ptr<testsupport::TempRoot> root_;
};

QTEST_MAIN(MainWindowFormTest)
#include "MainWindowFormTest.moc"
