// A whole registration as a person makes it: the program's forms offscreen from the first page to
// the job at the printer's port on the embedded spooler, every message box scripted, and
// DARUVEZO.INI as the program leaves it.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QtTest>
#include <deque>
#include <functional>
#include <memory>
#include <optional>

#include "classlib/TApplication.h"
#include "classlib/TPrinter.h"
#include "platform/CodePage.h"
#include "platform/Profile.h"
#include "platform/spooler/Spooler.h"
#include "tests/support/ScriptedMessageBoxes.h"
#include "tests/support/TempRoot.h"
#include "tests/support/TestPrinters.h"
#include "wizard/core/RegistrationJob.h"
#include "wizard/qt/AdjustmentPageForm.h"
#include "wizard/qt/ConfirmationPageForm.h"
#include "wizard/qt/IntroPageForm.h"
#include "wizard/qt/MainWindowForm.h"
#include "wizard/qt/OffsetPagesForm.h"
#include "wizard/qt/PrinterPageForm.h"
#include "wizard/qt/ProgramEnd.h"
#include "wizard/qt/UpDown.h"

using namespace wizard;

namespace {

using platform::Utf8ToCp932;

// The program's forms in the order the program makes them.
struct WizardForms {
  WizardForms() {
    frmMain.FormCreate();
    frmOffset1 = CreatePage<TfrmOffset1>(&frmMain);
    frmOffset2 = CreatePage<TfrmOffset2>(&frmMain);
    frmOffset3 = CreatePage<TfrmOffset3>(&frmMain);
    frmOffset4 = CreatePage<TfrmOffset4>(frmMain.Driver(), &frmMain);
    frmOffset5 = CreatePage<TfrmOffset5>(frmMain.Driver(), &frmMain);
    frmOffset6 = CreatePage<TfrmOffset6>(frmMain.Driver(), &frmMain);
    WizardPageSet set;
    set.Steps[1] = frmOffset1.get();
    set.Steps[2] = frmOffset2.get();
    set.Steps[3] = frmOffset3.get();
    set.Steps[4] = frmOffset4.get();
    set.Steps[5] = frmOffset5.get();
    set.Steps[6] = frmOffset6.get();
    set.Printer = frmOffset2.get();
    set.Adjustment = frmOffset3.get();
    set.OffsetX = frmOffset4.get();
    set.OffsetY = frmOffset5.get();
    frmMain.Driver().SetPages(set);
  }
  TfrmMainWindow frmMain;
  std::unique_ptr<TfrmOffset1> frmOffset1;
  std::unique_ptr<TfrmOffset2> frmOffset2;
  std::unique_ptr<TfrmOffset3> frmOffset3;
  std::unique_ptr<TfrmOffset4> frmOffset4;
  std::unique_ptr<TfrmOffset5> frmOffset5;
  std::unique_ptr<TfrmOffset6> frmOffset6;
};

// Acts on each page as it comes up, in the order scripted; a page beyond the script, or one that
// its act leaves open, is left with Exit, so a fault ends the run instead of hanging it.
class Person : public QObject {
 public:
  using Act = std::function<void(TfrmOffset0&)>;
  explicit Person(std::deque<Act> acts) : acts_(std::move(acts)) {
    connect(&poll_, &QTimer::timeout, this, [this] { Look(); });
    poll_.start(5);
  }

  QList<int> steps;
  int faults = 0;

 private:
  void Look() {
    auto* page = dynamic_cast<TfrmOffset0*>(QApplication::activeModalWidget());
    if (page == nullptr || !page->isVisible()) return;
    steps << page->StepId;
    if (acts_.empty()) {
      ++faults;
    } else {
      const Act act = acts_.front();
      acts_.pop_front();
      act(*page);
    }
    if (page->isVisible()) {
      ++faults;
      QTest::mouseClick(page->btnExit, Qt::LeftButton);
    }
  }

  std::deque<Act> acts_;
  QTimer poll_;
};

void Click(QWidget* button) { QTest::mouseClick(button, Qt::LeftButton); }

// Types into a field as a person does after selecting its whole text.
void Type(QLineEdit* field, const char* keys) {
  field->setFocus();
  field->selectAll();
  QTest::keyClicks(field, QString::fromLatin1(keys));
}

Person::Act Next() {
  return [](TfrmOffset0& p) { Click(p.btnNext); };
}

std::string Setting(const char* key) {
  return platform::profile().GetString(kSettingsSection, key, "-", 32, kSettingsFile);
}

std::string Line(const std::string& job) {
  const size_t start = job.find("@EJL SET ##EK");
  return start == std::string::npos ? std::string()
                                    : job.substr(start, job.find("\r\n", start) - start);
}

}  // namespace

class RegistrationFormTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    qApp->setQuitOnLastWindowClosed(false);
    Application().Title = Utf8ToCp932("ORVELLA Color Lumetra QZ色ズレ調整");
  }

  void init() {
    root_ = std::make_unique<testsupport::TempRoot>();
    boxes_ = std::make_unique<testsupport::ScriptedMessageBoxes>();
    boxesInPlace_.emplace(MessageBoxHostSlot(), *boxes_);
  }
  void cleanup() {
    boxesInPlace_.reset();
    boxes_.reset();
    root_.reset();
  }

  // This printer's driver: the relative command variant, corrections in half units.
  void aRegistrationFromTheFirstPageToThePort() {
    QVERIFY(testsupport::InstallTestPrinter("Lumetra QZ", "ORVELLA Color Lumetra QZ", "LPT1:"));
    QVERIFY(platform::spooler().SetDefaultPrinter("Lumetra QZ"));
    Printer().Refresh();
    Printer().SetPrinterIndex(-1);
    WizardForms forms;
    std::string portAfterPattern;
    bool backAfterRegistration = true;
    Person person({
        Next(),
        Next(),                // the printer, with the check sheets printed now
        [&](TfrmOffset0& p) {  // an adjustment is needed
          portAfterPattern = testsupport::PortOutput("LPT1:");
          Click(p.btnNext);
        },
        [&](TfrmOffset0& p) {  // X
          Type(forms.frmOffset4->editOffset[kCyan], "1.5");
          Click(forms.frmOffset4->spinOffset[kMagenta]->DownButton());
          Click(p.btnNext);
        },
        [&](TfrmOffset0& p) {  // Y
          Type(forms.frmOffset5->editOffset[kCyan], "-1");
          Type(forms.frmOffset5->editOffset[kMagenta], "2");
          Type(forms.frmOffset5->editOffset[kYellow], ".5");
          Click(p.btnNext);
        },
        Next(),                // the confirmation page: "調整実行"
        [&](TfrmOffset0& p) {  // back on the printer page
          backAfterRegistration = p.btnPrev->isEnabled();
          Click(p.btnExit);
        },
    });
    QCOMPARE(qApp->exec(), 0);
    QCOMPARE(person.steps, QList<int>({1, 2, 3, 4, 5, 6, 2}));
    QCOMPARE(person.faults, 0);
    QVERIFY(!backAfterRegistration);

    QCOMPARE(portAfterPattern, BuildPatternJob(1));
    const std::string port = testsupport::PortOutput("LPT1:");
    QCOMPARE(port.substr(0, portAfterPattern.size()), BuildPatternJob(1));
    const std::string registration = port.substr(portAfterPattern.size());
    QCOMPARE(Line(registration),
             std::string("@EJL SET ##EK = K907 ##RXC = 3 ##RXM = -1 ##RXY = 0 ##RYC = -8 "
                         "##RYM = 16 ##RYY = 4"));
    AxisValues x, y;
    x.Correction[kCyan] = 1.5;
    x.Correction[kMagenta] = -0.5;
    y.Correction[kCyan] = -1;
    y.Correction[kMagenta] = 2;
    y.Correction[kYellow] = 0.5;
    double registers[6];
    QCOMPARE(registration, BuildRegistrationJob(registers, x, y, 1));

    QCOMPARE(boxes_->shown.size(), size_t{2});
    QCOMPARE(boxes_->shown[0].text, Utf8ToCp932("色ズレ調整印刷を実行します。"));
    QCOMPARE(boxes_->shown[1].text, Utf8ToCp932("色ズレ調整を実行します。"));
    QCOMPARE(boxes_->shown[1].style, MB_OKCANCEL | MB_ICONQUESTION);

    // The registration's new current values, written as the program ended.
    QCOMPARE(Setting("CyanX"), std::string("3"));
    QCOMPARE(Setting("MagentaX"), std::string("-1"));
    QCOMPARE(Setting("YellowX"), std::string("0"));
    QCOMPARE(Setting("CyanY"), std::string("-8"));
    QCOMPARE(Setting("MagentaY"), std::string("16"));
    QCOMPARE(Setting("YellowY"), std::string("4"));
  }

  // Another driver, offered only with every printer shown: the absolute variant, which asks for
  // the current values the sheets print.
  void aPrinterOfAnotherDriverTakesTheAbsoluteVariant() {
    QVERIFY(testsupport::InstallTestPrinter("Office", "Some Driver", "LPT2:"));
    QVERIFY(platform::spooler().SetDefaultPrinter("Office"));
    Printer().Refresh();
    Printer().SetPrinterIndex(-1);
    WizardForms forms;
    Person person({
        Next(),
        [&](TfrmOffset0& p) {
          Click(p.btnNext);  // nothing offered, nothing chosen: message 772, the page stays
          Click(forms.frmOffset2->chkAll);
          Click(p.btnNext);
        },
        Next(),
        [&](TfrmOffset0& p) {  // X
          Type(forms.frmOffset4->editCurValue[kCyan], "38");
          Type(forms.frmOffset4->editOffset[kCyan], "3");
          Click(p.btnNext);  // 38 + 3 is out of range: the page stays
          Type(forms.frmOffset4->editOffset[kCyan], "2");
          Type(forms.frmOffset4->editCurValue[kMagenta], "-5");
          Type(forms.frmOffset4->editCurValue[kYellow], "0");
          Click(p.btnNext);
        },
        [&](TfrmOffset0& p) {  // Y
          Type(forms.frmOffset5->editCurValue[kCyan], "-100");
          Click(p.btnNext);  // -100 can be typed on the Y page but is refused
          Type(forms.frmOffset5->editCurValue[kCyan], "10");
          Type(forms.frmOffset5->editCurValue[kMagenta], "0");
          Type(forms.frmOffset5->editCurValue[kYellow], "-3");
          Type(forms.frmOffset5->editOffset[kYellow], "-1");
          Click(p.btnNext);
        },
        [&](TfrmOffset0& p) {
          QCOMPARE(forms.frmOffset6->lblText1[0][kCyan]->text(), QStringLiteral("38"));
          QCOMPARE(forms.frmOffset6->lblText2[0][kCyan]->text(), QStringLiteral("2"));
          Click(p.btnNext);
        },
        [&](TfrmOffset0& p) { Click(p.btnExit); },
    });
    QCOMPARE(qApp->exec(), 0);
    QCOMPARE(person.steps, QList<int>({1, 2, 3, 4, 5, 6, 2}));
    QCOMPARE(person.faults, 0);
    QCOMPARE(boxes_->shown.size(), size_t{5});
    QCOMPARE(boxes_->shown[0].text, Utf8ToCp932("調整を行うプリンタを選択してください。"));
    QCOMPARE(boxes_->shown[2].text,
             Utf8ToCp932("現在設定値と補正値の合計が範囲外です。\n\n有効範囲は-40～40です。"));
    QCOMPARE(boxes_->shown[3].text, Utf8ToCp932("現在設定値の有効範囲は-40～40です。"));

    const std::string port = testsupport::PortOutput("LPT2:");
    QCOMPARE(port.substr(0, 105), BuildPatternJob(0));
    QCOMPARE(Line(port.substr(105)),
             std::string("@EJL SET ##EK = K9 ##XC = 40 ##XM = -5 ##XY = 0 ##YC = 10 ##YM = 0 "
                         "##YY = -9"));
    QCOMPARE(Setting("CyanX"), std::string("40"));
    QCOMPARE(Setting("YellowY"), std::string("-9"));
  }

  // No printer at all: message 771 as the printer page is made, and the program ends from the
  // first page without anyone pressing a button.
  void withoutAnyPrinterTheProgramEnds() {
    Printer().Refresh();
    WizardForms forms;
    bool leftOpen = false;
    QTimer guard;
    guard.setSingleShot(true);
    connect(&guard, &QTimer::timeout, [&] {
      if (auto* page = dynamic_cast<TfrmOffset0*>(QApplication::activeModalWidget())) {
        leftOpen = true;
        Click(page->btnExit);
      }
    });
    guard.start(3000);
    QCOMPARE(qApp->exec(), 0);
    WithdrawProgramEndRequest();
    QVERIFY(!leftOpen);
    QCOMPARE(forms.frmMain.Driver().CurrentStep, 0);
    QCOMPARE(boxes_->shown.size(), size_t{1});
    QCOMPARE(boxes_->shown[0].text,
             Utf8ToCp932("調整を行う前にプリンタドライバをインストールしてください。"));
    QVERIFY(!testsupport::FileExists(root_->File("WINDOWS/DARUVEZO.INI")) ||
            Setting("CyanX") == "-");
  }

 private:
  std::unique_ptr<testsupport::TempRoot> root_;
  std::unique_ptr<testsupport::ScriptedMessageBoxes> boxes_;
  std::optional<platform::ScopedServiceReplacement<TMessageBoxHost>> boxesInPlace_;
};

QTEST_MAIN(RegistrationFormTest)
#include "RegistrationFormTest.moc"
