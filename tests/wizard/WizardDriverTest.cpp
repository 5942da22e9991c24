/*
 * Runs TfrmMain, the wizard's step loop, against scripted pages, scripted message boxes, test
 * printers and a temporary settings root. Each test then checks where a page result leads, what
 * the person is asked, which job bytes reach the printer port and what the settings file holds at
 * exit. ScriptedPage plays every page role; its queue of Visit entries decides, for each showing,
 * what the person types and which modal result closes the page. ScriptedWindow stands in for the
 * main window and calls the driver's FormCloseQuery when closed, which is where the current values
 * are written. The fixture creates the pages in SetUp but the driver only in Start, so settings
 * written before Start are already in place when the driver is made.
 */
#include "wizard/core/WizardDriver.h"

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <memory>

#include "classlib/Cursor.h"
#include "classlib/TApplication.h"
#include "classlib/TPrinter.h"
#include "platform/CodePage.h"
#include "platform/Profile.h"
#include "tests/support/FakeSpooler.h"
#include "tests/support/RecordedCursor.h"
#include "tests/support/ScopedLanguage.h"
#include "tests/support/ScriptedMessageBoxes.h"
#include "tests/support/TempRoot.h"
#include "tests/support/TestPrinters.h"
#include "tests/wizard/RegistrationCases.h"
#include "wizard/core/WizardStrings.h"

using namespace wizard;

namespace {

using testsupport::ScriptedMessageBoxes;

// The window title and the two confirmation questions, in code page 932; every question box is
// expected to carry kTitle as its caption, and kSendFailed is the text of the failure box.
const std::string kTitle = platform::Utf8ToCp932("ORVELLA Color Lumetra QZ色ズレ調整");
const std::string kConfirmPattern = platform::Utf8ToCp932("色ズレ調整印刷を実行します。");
const std::string kConfirmRegistration = platform::Utf8ToCp932("色ズレ調整を実行します。");
const std::string kSendFailed = platform::Utf8ToCp932("送信に失敗しました。");

class ScriptedPage;

// One showing of a page: what the person does on it, then the modal result it closes with.
struct Visit {
  // ShowModal returns this value after act, if set, has changed the page's state.
  int result;
  std::function<void(ScriptedPage&)> act = nullptr;
};

// Stands in for any page: every role interface, with its controls as plain state.
class ScriptedPage : public WizardPage,
                     public PrinterPage,
                     public AdjustmentPage,
                     public OffsetPage {
 public:
  // shown is shared by all pages, so the order in which steps were displayed can be checked across
  // them.
  ScriptedPage(int step, std::vector<int>* shown) : step_(step), shown_(shown) {}

  std::deque<Visit> visits;

  // Each control is plain state: the driver sets it through the overrides, and the test reads it
  // back or presets it.
  bool helpVisible = true;
  bool backEnabled = true;
  bool dialogBorder = true;
  // The default size is 392 by 336, the width used in the geometry cases.
  PageRect bounds{0, 0, 392, 336};
  ButtonLefts lefts;
  int modelSelector = 0;
  bool patternPrint = false;
  bool noAdjustment = false;
  int refreshes = 0;
  std::string curValue[3];
  std::string offset[3] = {"0", "0", "0"};
  // What the driver had put into the fields when the page was last shown.
  std::string curValueShown[3];
  std::string offsetShown[3];

  // Records the step and snapshots the fields as the driver left them, then plays the next visit;
  // a showing beyond the script fails the test and returns mrCancel, which ends the run in every
  // case below.
  int ShowModal() override {
    shown_->push_back(step_);
    for (int c = 0; c < 3; ++c) {
      curValueShown[c] = curValue[c];
      offsetShown[c] = offset[c];
    }
    if (visits.empty()) {
      ADD_FAILURE() << "page " << step_ << " shown more often than scripted";
      return mrCancel;
    }
    const Visit visit = visits.front();
    visits.pop_front();
    // act runs after the snapshot, so curValueShown and offsetShown hold what the driver put
    // there, not what the visit typed.
    if (visit.act) visit.act(*this);
    return visit.result;
  }
  void SetHelpButtonVisible(bool visible) override { helpVisible = visible; }
  void SetBackEnabled(bool enabled) override { backEnabled = enabled; }
  void SetDialogBorder(bool border) override { dialogBorder = border; }
  PageRect Bounds() const override { return bounds; }
  void MoveTo(int left, int top) override {
    bounds.left = left;
    bounds.top = top;
  }
  void PlaceButtons(const ButtonLefts& l) override { lefts = l; }

  int ModelSelector() const override { return modelSelector; }
  bool PatternPrintChosen() const override { return patternPrint; }
  void RefreshPrinterList() override { ++refreshes; }

  bool NoAdjustmentChosen() const override { return noAdjustment; }

  std::string CurValueText(Colour c) const override { return curValue[c]; }
  void SetCurValueText(Colour c, const std::string& text) override { curValue[c] = text; }
  std::string OffsetText(Colour c) const override { return offset[c]; }
  void SetOffsetText(Colour c, const std::string& text) override { offset[c] = text; }

  // Fills the three current values and then the three corrections, in the same colour order as the
  // CyanX, MagentaX and YellowX keys.
  void Type(const char* cur0, const char* cur1, const char* cur2, const char* off0,
            const char* off1, const char* off2) {
    curValue[0] = cur0;
    curValue[1] = cur1;
    curValue[2] = cur2;
    offset[0] = off0;
    offset[1] = off1;
    offset[2] = off2;
  }

 private:
  int step_;
  std::vector<int>* shown_;
};

class ScriptedWindow : public WizardMainWindow {
 public:
  TfrmMain* driver = nullptr;
  // A zero-sized window at 500,400 has its centre at that point, the centre the geometry cases
  // use.
  PageRect bounds{500, 400, 0, 0};
  bool backdrop = false;
  bool closed = false;
  // WindowCursor is looked up by this id; the hourglass test expects 77.
  uintptr_t id = 77;

  PageRect Bounds() const override { return bounds; }
  void ShowBackdrop() override { backdrop = true; }
  void Close() override {
    closed = true;
    // The close query runs through the driver pointer, so driver must be set before any run
    // reaches Close.
    driver->FormCloseQuery();
  }
  uintptr_t WindowId() const override { return id; }
};

class WizardDriverTest : public ::testing::Test {
 protected:
  // Two printers with different names and driver names are installed so that a change of printer
  // index can be tested; index 0 is selected first.
  void SetUp() override {
    Application().Title = kTitle;
    ASSERT_TRUE(testsupport::InstallTestPrinter("QZ one", "ORVELLA Color Lumetra QZ", "LPT1:"));
    ASSERT_TRUE(testsupport::InstallTestPrinter("QZ two", "Color Lumetra QZ", "LPT2:"));
    Printer().Refresh();
    Printer().SetPrinterIndex(0);
    // Pages are indexed by step starting at 1; slot 0 stays empty.
    for (int step = 1; step <= kLastStep; ++step) {
      pages_[step] = std::make_unique<ScriptedPage>(step, &shown_);
    }
  }

  // The driver, made after the settings file is in place.
  TfrmMain& Start() {
    driver_ = std::make_unique<TfrmMain>(window_);
    window_.driver = driver_.get();
    WizardPageSet set;
    for (int step = 1; step <= kLastStep; ++step) set.Steps[step] = pages_[step].get();
    // The role slots point at the step pages: 2 is the printer page, 3 the adjustment page, and 4
    // and 5 the X and Y offset pages.
    set.Printer = pages_[2].get();
    set.Adjustment = pages_[3].get();
    set.OffsetX = pages_[4].get();
    set.OffsetY = pages_[5].get();
    driver_->SetPages(set);
    return *driver_;
  }

  ScriptedPage& Page(int step) { return *pages_[step]; }
  // Visits are appended in order, so a step scripted twice is shown with the first list before the
  // second.
  void Script(int step, std::initializer_list<Visit> visits) {
    for (const Visit& v : visits) Page(step).visits.push_back(v);
  }

  std::string Setting(const char* key) {
    // Reads from the driver's settings section and file; "(none)" comes back when the key is
    // absent.
    return platform::profile().GetString(kSettingsSection, key, "(none)", 260, kSettingsFile);
  }
  void WriteSetting(const char* key, const char* value) {
    platform::profile().WriteString(kSettingsSection, std::string(key), std::string(value),
                                    kSettingsFile);
  }

  // Questions asked, in order.
  std::vector<std::string> Questions() const {
    std::vector<std::string> texts;
    for (const MessageBoxRequest& r : boxes_.shown) texts.push_back(r.text);
    return texts;
  }

  // Member order matters: boxesInPlace_ installs boxes_ only after boxes_ exists and removes it
  // before boxes_ goes away, and driver_ is declared after window_ and the pages, so it is
  // destroyed before them.
  testsupport::TempRoot root_;
  ScriptedMessageBoxes boxes_;
  platform::ScopedServiceReplacement<TMessageBoxHost> boxesInPlace_{MessageBoxHostSlot(), boxes_};
  ScriptedWindow window_;
  std::unique_ptr<ScriptedPage> pages_[kLastStep + 1];
  std::unique_ptr<TfrmMain> driver_;
  std::vector<int> shown_;
};

// One page cycle from each step for each result: where the wizard goes next, what was asked and
// which jobs reached the printer.
TEST_F(WizardDriverTest, EveryResultOnEveryStep) {
  struct Case {
    const char* name;
    int step;
    int result;
    int next;
    bool pattern = false;       // step 2: print the check sheets chosen
    bool noAdjustment = false;  // step 3: radioNo
    std::vector<int> answers = {};
    std::vector<std::string> asked = {};
    const char* jobStart = "";  // the bytes on the port begin so; "" for no job
  } cases[] = {
      {"1 Next", 1, mrOk, 2},
      {"1 Exit", 1, mrCancel, 0},
      {"1 Back stays", 1, mrRetry, 1},
      {"1 none again", 1, mrNone, 1},
      {"1 abort again", 1, 3, 1},
      {"2 Next without the check sheets", 2, mrOk, 3},
      {"2 Next with the check sheets",
       2,
       mrOk,
       3,
       true,
       false,
       {IDOK},
       {kConfirmPattern},
       "\x1B\x01@EJL \r\n@EJL SE LA = ESC/P\r\n@EJL SET ##CM = ON"},
      {"2 Next, sheets cancelled", 2, mrOk, 2, true, false, {IDCANCEL}, {kConfirmPattern}},
      {"2 Back", 2, mrRetry, 1, true},
      {"2 Exit", 2, mrCancel, 0, true},
      {"2 none again", 2, mrNone, 2, true},
      {"3 Next, adjustment needed", 3, mrOk, 4},
      {"3 Next, no adjustment ends", 3, mrOk, 0, false, true},
      {"3 Back", 3, mrRetry, 2, false, true},
      {"3 Exit", 3, mrCancel, 0},
      {"3 none again", 3, mrNone, 3, false, true},
      {"4 Next", 4, mrOk, 5},
      {"4 Back", 4, mrRetry, 3},
      {"4 Exit", 4, mrCancel, 0},
      {"4 none again", 4, mrNone, 4},
      {"5 Next", 5, mrOk, 6},
      {"5 Back", 5, mrRetry, 4},
      {"5 Exit", 5, mrCancel, 0},
      {"6 Next, confirmed, back to the printer",
       6,
       mrOk,
       2,
       false,
       false,
       {IDOK},
       {kConfirmRegistration},
       "\x1B\x01@EJL \r\n@EJL SE LA = ESC/P\r\n@EJL SET ##EK = K9 "},
      {"6 Next, cancelled", 6, mrOk, 6, false, false, {IDCANCEL}, {kConfirmRegistration}},
      {"6 Back", 6, mrRetry, 5},
      {"6 Exit", 6, mrCancel, 0},
      {"6 none again", 6, mrNone, 6},
  };
  // Each case gets its own root, printer and message boxes, plus one page that serves every role,
  // and runs a single RunStep from its step.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testsupport::TempRoot root;
    ASSERT_TRUE(testsupport::InstallTestPrinter("QZ", "ORVELLA Color Lumetra QZ", "LPT1:"));
    Printer().Refresh();
    Printer().SetPrinterIndex(0);
    ScriptedMessageBoxes boxes;
    platform::ScopedServiceReplacement boxesInPlace(MessageBoxHostSlot(), boxes);
    // The answers are queued in order, one for each question the case expects.
    for (int answer : c.answers) boxes.Answer(answer);
    std::vector<int> shown;
    ScriptedPage page(c.step, &shown);
    page.patternPrint = c.pattern;
    page.noAdjustment = c.noAdjustment;
    page.visits.push_back({c.result});
    ScriptedWindow window;
    TfrmMain driver(window);
    WizardPageSet set;
    set.Steps[c.step] = &page;
    set.Printer = &page;
    set.Adjustment = &page;
    set.OffsetX = &page;
    set.OffsetY = &page;
    driver.SetPages(set);

    // Setting CurrentStep and calling RunStep runs one step only, without the loop that RunWizard
    // drives.
    driver.CurrentStep = c.step;
    driver.RunStep();
    EXPECT_EQ(driver.CurrentStep, c.next);
    // Exactly one showing: results that repeat a step only leave CurrentStep on it, and showing it
    // again is left to a later RunStep.
    EXPECT_EQ(shown, std::vector<int>{c.step});
    std::vector<std::string> asked;
    for (const MessageBoxRequest& r : boxes.shown) {
      asked.push_back(r.text);
      EXPECT_EQ(r.caption, kTitle);
      EXPECT_EQ(r.style, MB_OKCANCEL | MB_ICONQUESTION);
    }
    EXPECT_EQ(asked, c.asked);
    const std::string port = testsupport::PortOutput("LPT1:");
    // Only the prefix the case gives is compared; an empty prefix instead requires that nothing
    // reached the port.
    EXPECT_EQ(port.substr(0, std::string(c.jobStart).size()), c.jobStart);
    if (std::string(c.jobStart).empty()) {
      EXPECT_EQ(port, "");
    }
    // Whatever the result, the cursor is back to the default when the step returns.
    EXPECT_EQ(WindowCursor(window.id), crDefault);
  }
}

// The hourglass stands over the main window while the driver works, never while a page shows.
TEST_F(WizardDriverTest, HourglassOverTheMainWindowExceptWhileAPageShows) {
  testsupport::RecordedCursor cursor;
  platform::ScopedServiceReplacement cursorInPlace(CursorHostSlot(), cursor);
  // While the page shows, its act checks that the main window's cursor is the default.
  Script(1, {{mrOk, [](ScriptedPage&) { EXPECT_EQ(WindowCursor(77), crDefault); }}});
  TfrmMain& driver = Start();
  driver.CurrentStep = 1;
  driver.RunStep();
  // One step sets the hourglass and restores the default twice: once before the page shows, as the
  // act checks, and once after it closes.
  const std::vector<std::pair<uintptr_t, TCursor>> expected = {
      {77, crHourGlass}, {77, crDefault}, {77, crHourGlass}, {77, crDefault}};
  EXPECT_EQ(cursor.windows, expected);
}

TEST_F(WizardDriverTest, StepsBeyondTheLastEndTheWizard) {
  TfrmMain& driver = Start();
  // A step past the last one sets CurrentStep to 0 without showing any page.
  driver.CurrentStep = 7;
  driver.RunStep();
  EXPECT_EQ(driver.CurrentStep, 0);
  EXPECT_TRUE(shown_.empty());
}

// The whole road: a registration, then the printer page again with Back disabled for the rest of
// the run; the new current values reach DARUVEZO.INI at exit.
TEST_F(WizardDriverTest, RegistrationReturnsToThePrinterPageWithBackDisabled) {
  boxes_.Answer(IDOK);  // the check sheets
  boxes_.Answer(IDOK);  // the registration
  Script(1, {{mrOk}});
  // After the registration Back is disabled, so the person goes to page 3 and back: the page is
  // still without Back.
  Script(2, {{mrOk, [](ScriptedPage& p) { EXPECT_TRUE(p.backEnabled); }},
             {mrOk,
              [](ScriptedPage& p) {
                EXPECT_FALSE(p.backEnabled);
                p.patternPrint = false;
              }},
             {mrCancel, [](ScriptedPage& p) { EXPECT_FALSE(p.backEnabled); }}});
  // Page 2 starts with the check sheets chosen; its second visit clears that choice, so the sheets
  // are printed only once.
  Page(2).patternPrint = true;
  Script(3, {{mrOk}, {mrRetry}});
  Script(4, {{mrOk, [](ScriptedPage& p) { p.Type("3", "-2", "40", "+1", "-0.5", "0"); }}});
  Script(5, {{mrOk, [](ScriptedPage& p) { p.Type("0", "100", "-128", "2", "0", "-1.5"); }}});
  Script(6, {{mrOk}});

  TfrmMain& driver = Start();
  driver.RunWizard();

  // Route: steps 1 to 6, the registration returns to 2, Next goes to 3, Back returns to 2, and
  // Cancel ends the run.
  EXPECT_EQ(shown_, (std::vector<int>{1, 2, 3, 4, 5, 6, 2, 3, 2}));
  EXPECT_EQ(Questions(), (std::vector<std::string>{kConfirmPattern, kConfirmRegistration}));
  EXPECT_TRUE(driver.RegistrationSent);
  EXPECT_TRUE(window_.closed);
  // The absolute variant: current plus 1 (X) or 6 (Y) times the correction.
  EXPECT_EQ(Setting("CyanX"), "4");
  // MagentaX: -2 + 1 x -0.5 = -2.5 is recorded as -2; CyanY: 0 + 6 x 2 = 12; YellowY: -128 + 6 x
  // -1.5 = -137.
  EXPECT_EQ(Setting("MagentaX"), "-2");
  EXPECT_EQ(Setting("YellowX"), "40");
  EXPECT_EQ(Setting("CyanY"), "12");
  EXPECT_EQ(Setting("MagentaY"), "100");
  EXPECT_EQ(Setting("YellowY"), "-137");
  const std::string port = testsupport::PortOutput("LPT1:");
  EXPECT_NE(port.find("@EJL SET ##CM = ON"), std::string::npos);
  // The registration line is searched for as a substring of everything sent to the port.
  EXPECT_NE(port.find("@EJL SET ##EK = K9 ##XC = 4 ##XM = -2 ##XY = 40 ##YC = 12 ##YM = 100 "
                      "##YY = -128\r\n"),
            std::string::npos);
}

// After a registration, the offset pages start from the new current values and zero corrections.
TEST_F(WizardDriverTest, OffsetPagesShowTheRecordsAfterARegistration) {
  boxes_.Answer(IDOK);
  // Route: 2, 3, 4, 5, 6, then back to 2 after the registration, 3, and page 4 again, whose second
  // visit cancels.
  Script(2, {{mrOk}, {mrOk}});
  Script(3, {{mrOk}, {mrOk}});
  Script(4,
         {{mrOk, [](ScriptedPage& p) { p.Type("3", "-2", "7", "1", "-0.5", "0"); }}, {mrCancel}});
  Script(5, {{mrOk, [](ScriptedPage& p) { p.Type("1", "2", "3", "0", "0", "0"); }}});
  Script(6, {{mrOk}});
  TfrmMain& driver = Start();
  driver.CurrentStep = 2;
  while (driver.CurrentStep != 0) driver.RunStep();

  ScriptedPage& x = Page(4);
  // New current values: 3 + 1 = 4, -2 + 1 x -0.5 = -2.5 shown as -2, and 7 + 0 = 7; the
  // corrections are reset to "0".
  EXPECT_EQ(x.curValueShown[0], "4");
  EXPECT_EQ(x.curValueShown[1], "-2");
  EXPECT_EQ(x.curValueShown[2], "7");
  for (int c = 0; c < 3; ++c) EXPECT_EQ(x.offsetShown[c], "0");
}

// Another printer chosen on the printer page voids everything that belonged to the old one.
TEST_F(WizardDriverTest, PrinterChangeZeroesTheRecordsAndEmptiesTheCurrentValues) {
  boxes_.Answer(IDOK);
  // The second visit to the printer page, after the registration, selects the other installed
  // printer.
  Script(2, {{mrOk}, {mrOk, [](ScriptedPage&) { Printer().SetPrinterIndex(1); }}});
  Script(3, {{mrOk}, {mrCancel}});
  Script(4, {{mrOk, [](ScriptedPage& p) { p.Type("3", "-2", "7", "1", "-0.5", "0"); }}});
  Script(5, {{mrOk, [](ScriptedPage& p) { p.Type("1", "2", "3", "1.5", "0", "0"); }}});
  Script(6, {{mrOk}});
  TfrmMain& driver = Start();
  driver.CurrentStep = 2;
  while (driver.CurrentStep != 0) driver.RunStep();
  ASSERT_EQ(shown_, (std::vector<int>{2, 3, 4, 5, 6, 2, 3}));

  EXPECT_FALSE(driver.RegistrationSent);
  for (int c = 0; c < 3; ++c) {
    EXPECT_EQ(driver.ValuesX.Current[c], 0);
    EXPECT_EQ(driver.ValuesY.Current[c], 0);
    EXPECT_EQ(driver.ValuesX.Correction[c], 0.0);
    EXPECT_EQ(driver.ValuesY.Correction[c], 0.0);
    // The current fields on both offset pages are emptied, not set to "0".
    EXPECT_EQ(Page(4).curValue[c], "");
    EXPECT_EQ(Page(5).curValue[c], "");
  }
  driver.FormCloseQuery();
  // RegistrationSent is cleared, so closing writes nothing and the key stays absent.
  EXPECT_EQ(Setting("CyanX"), "(none)");
}

TEST_F(WizardDriverTest, ModelChangeAloneAlsoVoidsTheRecords) {
  // Only the model selector changes; the printer stays at index 0.
  Script(2, {{mrOk, [](ScriptedPage& p) { p.modelSelector = 1; }}});
  TfrmMain& driver = Start();
  driver.ValuesX.Current[0] = 5;
  driver.ValuesY.Correction[2] = 1.5;
  driver.RegistrationSent = true;
  Page(4).curValue[0] = "5";
  driver.CurrentStep = 2;
  driver.RunStep();
  EXPECT_EQ(driver.ModelIndex, 1);
  EXPECT_FALSE(driver.RegistrationSent);
  EXPECT_EQ(driver.ValuesX.Current[0], 0);
  EXPECT_EQ(driver.ValuesY.Correction[2], 0.0);
  EXPECT_EQ(Page(4).curValue[0], "");
  // The same printer and model keep everything.
  Script(2, {{mrOk}});
  driver.ValuesX.Current[0] = 5;
  driver.RegistrationSent = true;
  driver.CurrentStep = 2;
  driver.RunStep();
  EXPECT_EQ(driver.ValuesX.Current[0], 5);
  EXPECT_TRUE(driver.RegistrationSent);
}

TEST_F(WizardDriverTest, BackOnPageFiveKeepsTheCorrectionsInTheGeneralForm) {
  Script(4, {{mrOk}, {mrOk}});
  // Back from page 5 with corrections typed as "1.50" and "+2"; the next showing of page 5
  // displays them in shortest form.
  Script(5, {{mrRetry, [](ScriptedPage& p) { p.Type("", "", "", "1.50", "-0.5", "+2"); }},
             {mrCancel}});
  TfrmMain& driver = Start();
  driver.CurrentStep = 4;
  while (driver.CurrentStep != 0) driver.RunStep();
  ASSERT_EQ(shown_, (std::vector<int>{4, 5, 4, 5}));
  EXPECT_EQ(Page(5).offsetShown[0], "1.5");
  EXPECT_EQ(Page(5).offsetShown[1], "-0.5");
  EXPECT_EQ(Page(5).offsetShown[2], "2");
  EXPECT_DOUBLE_EQ(driver.ValuesY.Correction[0], 1.5);
}

TEST_F(WizardDriverTest, CancelledRegistrationShowsTheSamePageAndSendsNothing) {
  boxes_.Answer(IDCANCEL);
  Script(6, {{mrOk}, {mrCancel}});
  TfrmMain& driver = Start();
  // Current values {1,2,3} and corrections {0.5,0,-1}; a cancelled registration must leave both
  // unchanged.
  driver.ValuesX = {{1, 2, 3}, {0.5, 0, -1}};
  driver.CurrentStep = 6;
  while (driver.CurrentStep != 0) driver.RunStep();
  EXPECT_EQ(shown_, (std::vector<int>{6, 6}));
  EXPECT_EQ(testsupport::PortOutput("LPT1:"), "");
  EXPECT_EQ(driver.ValuesX.Current[2], 3);
  EXPECT_EQ(driver.ValuesX.Correction[0], 0.5);
  EXPECT_FALSE(driver.RegistrationSent);
}

// A registration that does not reach the printer: the failure is shown, the wizard moves on as
// after a sent one, and nothing is recorded at exit.
TEST_F(WizardDriverTest, FailedRegistrationIsNotRecorded) {
  struct Case {
    const char* name;
    bool openFails;
    int failWrite;
  } cases[] = {{"printer cannot be opened", true, 0}, {"write fails", false, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testsupport::TempRoot root;
    testsupport::FakeSpooler spooler;
    platform::ScopedServiceReplacement spoolerInPlace(platform::SpoolerSlot(), spooler);
    spooler.openFails = c.openFails;
    spooler.failWriteNumber = c.failWrite;
    ScriptedMessageBoxes boxes;
    platform::ScopedServiceReplacement boxesInPlace(MessageBoxHostSlot(), boxes);
    boxes.Answer(IDOK);
    std::vector<int> shown;
    ScriptedPage page(6, &shown);
    ScriptedPage printerPage(2, &shown);
    page.visits.push_back({mrOk});
    printerPage.visits.push_back({mrCancel});
    ScriptedWindow window;
    TfrmMain driver(window);
    window.driver = &driver;
    WizardPageSet set;
    set.Steps[2] = &printerPage;
    set.Steps[6] = &page;
    set.Printer = &printerPage;
    // Both offset roles point at the step 6 page; no adjustment page is set, because step 3 is
    // never reached.
    set.OffsetX = set.OffsetY = &page;
    driver.SetPages(set);
    driver.ValuesX = {{1, 2, 3}, {0.5, 0, -1}};

    driver.CurrentStep = 6;
    while (driver.CurrentStep != 0) driver.RunStep();
    // No visit here closes the window, so the close query is called directly to run the exit step.
    driver.FormCloseQuery();

    // A failed send still moves on to the printer page, as a sent registration does.
    EXPECT_EQ(shown, (std::vector<int>{6, 2}));
    ASSERT_EQ(boxes.shown.size(), 2u);
    // The first box is the confirmation, the second the send failure.
    EXPECT_EQ(boxes.shown[1].text, kSendFailed);
    EXPECT_FALSE(driver.RegistrationSent);
    EXPECT_EQ(driver.ValuesX.Current[0], 1);
    EXPECT_EQ(driver.ValuesX.Correction[0], 0.5);
    EXPECT_FALSE(testsupport::FileExists(root.File("WINDOWS/DARUVEZO.INI")));
  }
}

TEST_F(WizardDriverTest, ExitWritesTheCurrentValuesOnlyAfterARegistration) {
  for (bool sent : {false, true}) {
    SCOPED_TRACE(sent);
    testsupport::TempRoot root;
    window_.closed = false;
    Script(1, {{mrCancel}});
    TfrmMain& driver = Start();
    // Only the current values are set; the corrections stay zero.
    driver.ValuesX = {{1, -2, 3}, {}};
    driver.ValuesY = {{-4, 5, -6}, {}};
    driver.RegistrationSent = sent;
    driver.RunWizard();
    EXPECT_TRUE(window_.closed);
    if (sent) {
      const char* keys[] = {"CyanX", "MagentaX", "YellowX", "CyanY", "MagentaY", "YellowY"};
      const char* values[] = {"1", "-2", "3", "-4", "5", "-6"};
      for (int i = 0; i < 6; ++i) EXPECT_EQ(Setting(keys[i]), values[i]) << keys[i];
    } else {
      // Without a registration, exit does not create the settings file at all.
      EXPECT_FALSE(testsupport::FileExists(root.File("WINDOWS/DARUVEZO.INI")));
    }
  }
}

TEST_F(WizardDriverTest, SettingsSelectTheAppearanceAndTheHelpButtons) {
  struct Case {
    const char* appearance;  // nullptr: key missing
    const char* helpButton;
    bool maximized;
    bool helpVisible;
  } cases[] = {
      {nullptr, nullptr, false, true},        {"Maximize", "Invisible", true, false},
      {"maximize", "invisible", true, false}, {"MAXIMIZE", "Visible", true, true},
      {"Maximized", "Invisibl", false, true}, {"Normal", "", false, true},
  };
  // Appearance must equal Maximize and HelpButton must equal Invisible, ignoring case; any other
  // value, such as "Maximized", "Invisibl" or an empty one, keeps the normal window and a visible
  // Help button.
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.appearance ? c.appearance : "-") + "/" +
                 (c.helpButton ? c.helpButton : "-"));
    testsupport::TempRoot root;
    // The settings are written before Start, so the driver sees them when it is made.
    if (c.appearance) WriteSetting("Appearance", c.appearance);
    if (c.helpButton) WriteSetting("HelpButton", c.helpButton);
    window_.backdrop = false;
    Script(1, {{mrCancel}});
    TfrmMain& driver = Start();
    EXPECT_EQ(driver.MaximizeAppearance, c.maximized);
    EXPECT_EQ(driver.HelpButtonVisible, c.helpVisible);
    driver.RunWizard();
    // A maximized appearance shows the backdrop and removes each page's dialog border.
    EXPECT_EQ(window_.backdrop, c.maximized);
    EXPECT_EQ(Page(1).helpVisible, c.helpVisible);
    EXPECT_EQ(Page(1).dialogBorder, !c.maximized);
  }
}

// The first page appears in the middle of the main window; every later one where the last page
// was when it closed.
TEST_F(WizardDriverTest, PagesAreCentredWhereTheLastPageWas) {
  // Page 1 is moved 31 to the right while it shows, so page 2 must follow the moved position.
  Script(1, {{mrOk, [](ScriptedPage& p) { p.bounds.left += 31; }}});
  Script(2, {{mrCancel}});
  Page(2).bounds = {0, 0, 448, 336};
  window_.bounds = {500, 400, 0, 0};
  TfrmMain& driver = Start();
  driver.RunWizard();
  // Page 1 is centred on 500,400: 500 - 392/2 = 304, then moved by 31 to 335.
  EXPECT_EQ(Page(1).bounds.left, 304 + 31);
  EXPECT_EQ(Page(1).bounds.top, 232);
  EXPECT_EQ(Page(1).lefts.exit, 29);
  EXPECT_EQ(Page(1).lefts.help, 297);
  // The centre of page 1 as it closed: 335 + 196 = 531.
  EXPECT_EQ(Page(2).bounds.left, 531 - 224);
  // Top: page 1's centre is 232 + 336/2 = 400, so page 2 gets 400 - 336/2 = 232 again.
  EXPECT_EQ(Page(2).bounds.top, 232);
  // The buttons for width 448 sit 28 to the right of the positions for width 392, as in the
  // geometry test.
  EXPECT_EQ(Page(2).lefts.exit, 57);
  EXPECT_EQ(Page(2).lefts.prev, 157);
  EXPECT_EQ(Page(2).lefts.next, 237);
  EXPECT_EQ(Page(2).lefts.help, 325);
}

TEST_F(WizardDriverTest, ReadPageValues) {
  struct Case {
    const char* name;
    int8_t model;
    std::string texts[6];  // current cyan, magenta, yellow, then corrections
    int32_t current[3];
    double correction[3];
  } cases[] = {
      {"numbers", 0, {"3", " -40", "+7", "1.5", "-0.5", " 2 "}, {3, -40, 7}, {1.5, -0.5, 2}},
      {"one current is no integer", 0, {"1.5", "", "-", "0", "0", "0"}, {0, 0, 0}, {0, 0, 0}},
      // Read as decimal integers only, as the page's checks read them.
      {"hexadecimal forms are no integers",
       0,
       {"$FF", "0x10", "0X1", "0", "0", "0"},
       {0, 0, 0},
       {0, 0, 0}},
      {"nor is an exponent, a letter or a value beyond 32 bits",
       0,
       {"1e1", "12a", "2147483648", "0", "0", "0"},
       {0, 0, 0},
       {0, 0, 0}},
      {"leading zeros and the 32-bit ends",
       0,
       {"007", "-2147483648", "2147483647", "0", "0", "0"},
       {7, INT32_MIN, INT32_MAX},
       {0, 0, 0}},
      {"one correction is no number zeroes all three",
       0,
       {"1", "2", "3", "1.5", "-", "2"},
       {1, 2, 3},
       {0, 0, 0}},
      {"an empty correction too", 0, {"1", "2", "3", "", "1", "2"}, {1, 2, 3}, {0, 0, 0}},
      {"exponent and point forms", 0, {"0", "0", "0", "1e1", ".5", "3."}, {0, 0, 0}, {10, 0.5, 3}},
      {"relative variant keeps the current values",
       1,
       {"9", "9", "9", "0.5", "0", "0"},
       {11, 12, 13},
       {0.5, 0, 0}},
      {"no model keeps them too", -1, {"9", "9", "9", "0", "0", "-8"}, {11, 12, 13}, {0, 0, -8}},
  };
  // One driver is reused; each case resets page 4's fields, the record and the model index.
  TfrmMain& driver = Start();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScriptedPage& page = Page(4);
    for (int i = 0; i < 3; ++i) {
      page.curValue[i] = c.texts[i];
      page.offset[i] = c.texts[3 + i];
    }
    // The record starts with non-zero values, so cases that keep the values can be told from cases
    // that zero them.
    AxisValues record = {{11, 12, 13}, {9, 9, 9}};
    driver.ModelIndex = c.model;
    // Model 0 reads both rows, and current values that are not decimal 32-bit integers become 0;
    // models 1 and -1 keep the current values. In every case, a single empty or unreadable
    // correction sets all three corrections to 0.
    driver.ReadPageValues(page, record);
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(record.Current[i], c.current[i]) << i;
      EXPECT_DOUBLE_EQ(record.Correction[i], c.correction[i]) << i;
    }
  }
}

TEST_F(WizardDriverTest, ConfirmationTextsFallBackToEmptyText) {
  // With both questions removed from the string table, the boxes still show, with empty text, and
  // Cancel makes both calls return 0.
  WizardStrings().Remove(kStringConfirmPatternPrint);
  WizardStrings().Remove(kStringConfirmRegistration);
  boxes_.Answer(IDCANCEL);
  boxes_.Answer(IDCANCEL);
  TfrmMain& driver = Start();
  EXPECT_EQ(driver.ConfirmPatternPrint(), 0);
  EXPECT_EQ(driver.ConfirmRegistration(), 0);
  // The strings are restored before the check, so later tests see them whatever the check finds.
  WizardStrings().Replace(kStringConfirmPatternPrint, kConfirmPattern);
  WizardStrings().Replace(kStringConfirmRegistration, kConfirmRegistration);
  EXPECT_EQ(Questions(), (std::vector<std::string>{"", ""}));
}

TEST_F(WizardDriverTest, SettingsChangesRebuildThePrinterList) {
  TfrmMain& driver = Start();
  // Each SettingsChanged call refreshes the printer page's list once.
  driver.SettingsChanged();
  driver.SettingsChanged();
  EXPECT_EQ(Page(2).refreshes, 2);
}

// Values typed on the offset pages, from the shared table: the job at the printer's port and the
// current values in DARUVEZO.INI once the wizard ends.
class SharedRegistrationTest : public WizardDriverTest,
                               public ::testing::WithParamInterface<testsupport::RegistrationCase> {
};

TEST_P(SharedRegistrationTest, TheJobAndTheCurrentValuesOfTypedValues) {
  const testsupport::RegistrationCase& c = GetParam();
  const auto type = [&c](ScriptedPage& page, const char* const current[3],
                         const char* const correction[3]) {
    for (int colour = 0; colour < 3; ++colour) {
      // The relative variant's page holds "0" in its hidden current-value fields.
      page.curValue[colour] = c.modelSelector == 1 ? "0" : current[colour];
      page.offset[colour] = correction[colour];
    }
  };
  Script(1, {{mrOk}});
  // After the registration the wizard returns to page 2, where the second visit cancels and ends
  // the run.
  Script(2, {{mrOk, [&c](ScriptedPage& p) { p.modelSelector = c.modelSelector; }}, {mrCancel}});
  Script(3, {{mrOk}});
  Script(4, {{mrOk, [&](ScriptedPage& p) { type(p, c.currentX, c.correctionX); }}});
  Script(5, {{mrOk, [&](ScriptedPage& p) { type(p, c.currentY, c.correctionY); }}});
  Script(6, {{mrOk}});
  Start().RunWizard();

  // The whole port output must equal the table's job for this case.
  EXPECT_EQ(testsupport::PortOutput("LPT1:"), testsupport::RegistrationJobOfLine(c.line));
  const char* const keys[6] = {"CyanX", "MagentaX", "YellowX", "CyanY", "MagentaY", "YellowY"};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(Setting(keys[i]), std::to_string(c.newCurrentX[i])) << keys[i];
    EXPECT_EQ(Setting(keys[3 + i]), std::to_string(c.newCurrentY[i])) << keys[3 + i];
  }
}

// Each generated test is named after its case's name field.
INSTANTIATE_TEST_SUITE_P(Table, SharedRegistrationTest,
                         ::testing::ValuesIn(testsupport::kRegistrationCases),
                         [](const auto& info) { return std::string(info.param.name); });

// What one registration left behind: the boxes shown, the bytes at the port, the settings file.
struct RegistrationTold {
  std::vector<std::string> texts;
  std::string port;
  std::string settings;
};

// The check sheets and a registration on a fresh system, told in `language`.
RegistrationTold TellARegistration(platform::Language language) {
  // The language scope and the root end with this function, so each call starts from a fresh
  // system.
  testsupport::ScopedLanguage speaking(language);
  testsupport::TempRoot root;
  EXPECT_TRUE(testsupport::InstallTestPrinter("QZ one", "ORVELLA Color Lumetra QZ", "LPT1:"));
  Printer().Refresh();
  Printer().SetPrinterIndex(0);
  // The title comes from WizardTitle, so the box captions follow the language.
  Application().Title = WizardTitle();
  ScriptedMessageBoxes boxes;
  platform::ScopedServiceReplacement boxesInPlace(MessageBoxHostSlot(), boxes);
  boxes.Answer(IDOK);
  boxes.Answer(IDOK);
  std::vector<int> shown;
  std::unique_ptr<ScriptedPage> pages[kLastStep + 1];
  WizardPageSet set;
  for (int step = 1; step <= kLastStep; ++step) {
    pages[step] = std::make_unique<ScriptedPage>(step, &shown);
    set.Steps[step] = pages[step].get();
  }
  set.Printer = pages[2].get();
  set.Adjustment = pages[3].get();
  set.OffsetX = pages[4].get();
  set.OffsetY = pages[5].get();
  // Route: steps 1 to 6, then page 2 again, where Cancel ends the run.
  pages[1]->visits = {{mrOk}};
  pages[2]->patternPrint = true;
  pages[2]->visits = {{mrOk}, {mrCancel}};
  pages[3]->visits = {{mrOk}};
  pages[4]->visits = {{mrOk, [](ScriptedPage& p) { p.Type("3", "-2", "40", "+1", "-0.5", "0"); }}};
  pages[5]->visits = {{mrOk, [](ScriptedPage& p) { p.Type("0", "9", "-12", "2", "0", "-1.5"); }}};
  pages[6]->visits = {{mrOk}};
  ScriptedWindow window;
  TfrmMain driver(window);
  window.driver = &driver;
  driver.SetPages(set);
  driver.RunWizard();

  RegistrationTold told;
  for (const MessageBoxRequest& box : boxes.shown) {
    // Caption and text of each box, converted back to UTF-8 so both languages compare as plain
    // strings.
    told.texts.push_back(platform::Cp932ToUtf8(box.caption));
    told.texts.push_back(platform::Cp932ToUtf8(box.text));
  }
  told.port = testsupport::PortOutput("LPT1:");
  told.settings = testsupport::ReadFile(root.File("WINDOWS/DARUVEZO.INI"));
  return told;
}

// The same registration in both languages: other words on the screen, the same bytes at the
// printer (the jobs' document names included) and the same settings file.
TEST(WizardInBothLanguages, OnlyTheWordsOnTheScreenChange) {
  const RegistrationTold japanese = TellARegistration(platform::Language::kJapanese);
  const RegistrationTold english = TellARegistration(platform::Language::kEnglish);
  EXPECT_EQ(japanese.texts,
            (std::vector<std::string>{
                "ORVELLA Color Lumetra QZ色ズレ調整", "色ズレ調整印刷を実行します。",
                "ORVELLA Color Lumetra QZ色ズレ調整", "色ズレ調整を実行します。"}));
  EXPECT_EQ(english.texts,
            (std::vector<std::string>{"ORVELLA Color Lumetra QZ Color Registration",
                                      "The registration sheets will be printed.",
                                      "ORVELLA Color Lumetra QZ Color Registration",
                                      "The printer's color registration will be adjusted."}));
  EXPECT_NE(japanese.port.find("@EJL SET ##EK"), std::string::npos) << japanese.port;
  // The port and the settings file receive identical bytes whatever the language.
  EXPECT_TRUE(english.port == japanese.port);
  EXPECT_NE(japanese.settings.find("CyanX=4"), std::string::npos) << japanese.settings;
  EXPECT_EQ(english.settings, japanese.settings);
}

TEST(WizardHelpFile, NamedAfterTheProgramFile) {
  struct Case {
    const char* program;
    const char* help;
  } cases[] = {
      {"C:\\PROGRAMS\\TALVREG\\TALVREG.EXE", "C:\\PROGRAMS\\TALVREG\\TALVREG.hlp"},
      {"C:\\TOOLS\\talvreg.v2.exe", "C:\\TOOLS\\talvreg.v2.hlp"},
      {"C:\\TOOLS.OLD\\TALVREG", "C:\\TOOLS.OLD\\TALVREG.hlp"},
      {"/opt/qz/bin/talvreg", "/opt/qz/bin/talvreg.hlp"},
      {"TALVREG.", "TALVREG.hlp"},
  };
  // Only the extension of the last path element becomes .hlp: a dot in a directory name is
  // ignored, only the last of several dots counts, a name without a dot gains .hlp, and a trailing
  // dot becomes the dot of .hlp.
  for (const Case& c : cases) EXPECT_EQ(HelpFileForProgram(c.program), c.help) << c.program;
}

TEST_F(WizardDriverTest, TheDriverSetsTheHelpFileBesideTheProgram) {
  Application().HelpFile.clear();
  Start();
  // Making the driver alone sets HelpFile; it is checked right after Start, before any run.
  EXPECT_EQ(Application().HelpFile, "C:\\PROGRAMS\\TALVREG\\TALVREG.hlp");
}

}  // namespace
