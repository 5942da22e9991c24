// The download session over scripted prompts: where each answer ends it and what its outcome
// holds, and two sessions to two printers at once in one process with the embedded spooler.
#include "updater/core/DownloadSession.h"

#include <gtest/gtest.h>

#include <latch>
#include <thread>

#include "tests/support/DownloadJobs.h"
#include "tests/updater/MainWindowFixture.h"
#include "updater/core/ProgressDialog.h"

using namespace updater;

namespace {

using testsupport::DownloadJob;
using testsupport::FirmwareData;
using testsupport::InstallTestPrinter;
using testsupport::kModelDriver;
using testsupport::PortOutput;
using Kind = TDownloadMessage::Kind;

// The progress dialog with nothing to show: the worker's calls run on its own thread.
class SilentControls : public TPrntViewControls {
 public:
  // Every control method does nothing, and EndModal closes nothing, so the dialog can run on a
  // test thread with no window. ShowProgress waits for the worker itself instead of waiting for a
  // modal loop to end.
  void SetActionText(const std::string&) override {}
  void SetAbortButton(const std::string&, bool) override {}
  void SetProgressRange(int, int, int) override {}
  void SetProgressPosition(int) override {}
  void EndModal() override {}
};

// The person, answering from a script; the progress either runs the real worker or, when
// `statusWithoutWorker` is set, reports that status at once.
class ScriptedPrompts : public TDownloadPrompts {
 public:
  // These are the scripted answers: confirm, notice and warning are what the matching prompts
  // return, and initializeMemory is written back into the confirmation's checkbox. With the
  // defaults, the session runs all the way to the download.
  bool confirm = true;
  bool initializeMemory = true;
  bool notice = true;
  bool warning = true;
  // When set, ShowProgress hands this status to the host and returns at once, so no worker or
  // spooler job is created. This is why the first test's LPT1 stays empty even in its "warning
  // accepted" case.
  std::optional<uint16_t> statusWithoutWorker;
  // With a latch shared by two sessions, neither worker starts until both sessions have reached
  // their progress step.
  std::latch* bothShowing = nullptr;  // counted down and awaited before the worker starts
  // Each prompt the session reaches appends one label here, in call order. The tests compare the
  // whole sequence to see exactly where the session stopped.
  std::vector<std::string> calls;

  void NoPackage(const std::string&) override { calls.push_back("no package"); }
  bool Confirm(const std::string&, int, const std::string&, bool& initialize) override {
    // Records whether the session offered the checkbox already ticked before the scripted answer
    // overwrites it. Every case here expects "confirm (checked)".
    calls.push_back(initialize ? "confirm (checked)" : "confirm");
    initialize = initializeMemory;
    return confirm;
  }
  bool MemoryNotice(const std::string&, uint16_t) override {
    calls.push_back("notice");
    return notice;
  }
  void BeginWait() override { calls.push_back("wait"); }
  void EndWait() override { calls.push_back("end wait"); }
  void NoPrinter(const std::string&) override { calls.push_back("no printer"); }
  bool FitnessWarning(const TDownloadWarning&) override {
    calls.push_back("warning");
    return warning;
  }
  void ShowProgress(TDownloadHost& download) override {
    calls.push_back("progress");
    // Returns before the dialog exists, so the scripted status is the only thing the session
    // learns about the download.
    if (statusWithoutWorker) return download.SetDownloadStatus(*statusWithoutWorker);
    // Both threads block here until each has arrived. This makes the two workers run at the same
    // time rather than one after the other.
    if (bothShowing != nullptr) bothShowing->arrive_and_wait();
    SilentControls controls;
    TPrntView dialog(controls, download);
    // FormShow starts the worker. WaitForWorker then holds this thread until the worker ends,
    // which takes the place of the modal dialog's loop.
    dialog.FormShow();
    dialog.WaitForWorker();
  }
  void ShowOutcome(const TResultMessage&) override { calls.push_back("outcome"); }
  void ShowRestartInstructions(const std::string&, uint16_t) override {
    calls.push_back("restart");
  }
};

class DownloadSessionTest : public testsupport::MainWindowFixture {
 protected:
  // Opens a package whose descriptor lists `printers` as the download printer. The descriptor is
  // closed by the 0x1A end mark, with the firmware data after it.
  TfrmMain& Ready(const std::string& data, const std::string& printers = kModelDriver) {
    TfrmMain& window = CreatedWindow();
    window.OpenPackage(Package("V210.QZF", "[KV_DownLoad]\r\nFileFormat=QZF\r\nDownLoadPrinter=" +
                                               printers + "\r\n\x1A" + data));
    return window;
  }
  TListItem RowOf(const std::string& queue) {
    // A queue with no row yields a default TListItem instead of null. The test then fails on its
    // expectations rather than by dereferencing null.
    const TListItem* row = Row(queue);
    return row != nullptr ? *row : TListItem{};
  }
  // The default settings are all true. Passing false as the first one, as the no-package test
  // does, ends the session at NoPackage before any prompt.
  TDownloadOutcome Run(ScriptedPrompts& prompts, const TDownloadTarget& target,
                       TDownloadSettings settings = {true, true, true}) {
    return TDownloadSession(prompts, target, *window_->Document, settings).Run();
  }
  static std::vector<Kind> Kinds(const TDownloadOutcome& outcome) {
    std::vector<Kind> kinds;
    // Only the kinds are kept, so the order of stops can be compared without the message texts.
    for (const TDownloadMessage& message : outcome.Messages) kinds.push_back(message.What);
    return kinds;
  }
};

// No row: the printer list is empty when the printer is looked up.
class NoRow : public TDownloadTarget {
 public:
  // With no selected row, the session gets past the confirmation, the notice and BeginWait, then
  // stops at NoPrinter.
  const TListItem* SelectedRow() const override { return nullptr; }
  std::optional<TDownloadWarning> DownloadWarning(const TListItem&) const override {
    return std::nullopt;
  }
};

TEST_F(DownloadSessionTest, EachAnswerEndsTheSessionWhereTheWindowWouldStop) {
  ASSERT_TRUE(InstallTestPrinter("QZ on LPT1", kModelDriver, "LPT1:"));
  ASSERT_TRUE(InstallTestPrinter("Other on LPT2", "Other driver", "LPT2:"));
  TfrmMain& window = Ready(FirmwareData(100));
  // The fit row uses the model's driver and gets no warning. The unfit row uses another driver,
  // and the session shows a fitness warning for it.
  const TChosenRow fit(window, RowOf("QZ on LPT1"));
  const TChosenRow unfit(window, RowOf("Other on LPT2"));
  const NoRow none;
  struct Case {
    const char* name;
    const TDownloadTarget& target;
    bool confirm, notice, warning;
    TDownloadStage stage;
    std::vector<std::string> calls;
    std::vector<Kind> messages;
  };
  const Case cases[] = {
      {"confirmation cancelled",
       fit,
       false,
       true,
       true,
       TDownloadStage::Declined,
       {"confirm (checked)"},
       {Kind::Confirmation}},
      {"notice cancelled",
       fit,
       true,
       false,
       true,
       TDownloadStage::Declined,
       {"confirm (checked)", "notice"},
       {Kind::Confirmation, Kind::MemoryNotice}},
      {"no printer",
       none,
       true,
       true,
       true,
       TDownloadStage::NoPrinter,
       {"confirm (checked)", "notice", "wait", "no printer"},
       {Kind::Confirmation, Kind::MemoryNotice, Kind::NoPrinter}},
      {"warning refused",
       unfit,
       true,
       true,
       false,
       TDownloadStage::WarningRefused,
       {"confirm (checked)", "notice", "wait", "warning"},
       {Kind::Confirmation, Kind::MemoryNotice, Kind::Warning}},
      {"warning accepted",
       unfit,
       true,
       true,
       true,
       TDownloadStage::Downloaded,
       {"confirm (checked)", "notice", "wait", "warning", "end wait", "progress", "outcome",
        "restart"},
       {Kind::Confirmation, Kind::MemoryNotice, Kind::Warning, Kind::Outcome, Kind::Restart}},
  };
  // Each case changes one answer or the target. The session then stops one step further along: for
  // example, "warning refused" ends after "warning" with no "end wait", while accepting goes on to
  // progress, outcome and restart.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScriptedPrompts prompts;
    prompts.confirm = c.confirm;
    prompts.notice = c.notice;
    prompts.warning = c.warning;
    prompts.statusWithoutWorker = kStatusSuccess;
    const TDownloadOutcome outcome = Run(prompts, c.target);
    EXPECT_EQ(outcome.Stage, c.stage);
    EXPECT_EQ(prompts.calls, c.calls);
    EXPECT_EQ(Kinds(outcome), c.messages);
  }
  // No case ran a worker, so nothing reached the port.
  EXPECT_EQ(PortOutput("LPT1:"), "");
}

TEST_F(DownloadSessionTest, NoPackageEndsBeforeTheConfirmation) {
  ASSERT_TRUE(InstallTestPrinter("QZ on LPT1", kModelDriver, "LPT1:"));
  TfrmMain& window = CreatedWindow();
  const TChosenRow target(window, RowOf("QZ on LPT1"));
  ScriptedPrompts prompts;
  // The first setting is false, so the session ends at NoPackage before asking for confirmation.
  const TDownloadOutcome outcome = Run(prompts, target, {false, true, true});
  EXPECT_EQ(outcome.Stage, TDownloadStage::NoPackage);
  EXPECT_EQ(prompts.calls, std::vector<std::string>{"no package"});
}

TEST_F(DownloadSessionTest, AFailedDownloadTellsTheDataLampWithTheOutcomesHelp) {
  ASSERT_TRUE(InstallTestPrinter("QZ on LPT1", kModelDriver, "LPT1:"));
  TfrmMain& window = Ready(FirmwareData(100));
  const TChosenRow target(window, RowOf("QZ on LPT1"));
  ScriptedPrompts prompts;
  prompts.initializeMemory = false;
  // The scripted write failure comes back as the outcome's status. The unticked checkbox shows up
  // as InitializeMemory false. Wrapped is true because the printer row and settings allow the
  // command.
  prompts.statusWithoutWorker = kStatusWriteFailed;
  const TDownloadOutcome outcome = Run(prompts, target);
  EXPECT_EQ(outcome.Status, kStatusWriteFailed);
  EXPECT_TRUE(outcome.Wrapped);
  EXPECT_FALSE(outcome.InitializeMemory);
  EXPECT_EQ(outcome.PrinterName, "QZ on LPT1");
  EXPECT_EQ(outcome.Text(Kind::Outcome), ResultMessage(kStatusWriteFailed).Text);
  ASSERT_EQ(outcome.Messages.back().What, Kind::Restart);
  // The restart message is last and carries the outcome's help context, so help for the restart
  // points at the same topic as the failure.
  EXPECT_EQ(outcome.Messages.back().HelpContext, ResultMessage(kStatusWriteFailed).HelpContext);
  EXPECT_NE(outcome.Text(Kind::Restart).find(testsupport::Sjis("データランプ")), std::string::npos);
}

TEST_F(DownloadSessionTest, TwoSessionsToTwoPrintersAtOnce) {
  ASSERT_TRUE(InstallTestPrinter("QZ on LPT1", kModelDriver, "LPT1:"));
  ASSERT_TRUE(InstallTestPrinter("QZ on LPT2", kModelDriver, "LPT2:"));
  const std::string data = FirmwareData(300000);
  TfrmMain& window = Ready(data);
  const TChosenRow first(window, RowOf("QZ on LPT1"));
  const TChosenRow second(window, RowOf("QZ on LPT2"));
  // Counted down once by each session's ShowProgress, so both reach the worker stage before either
  // download begins.
  std::latch bothShowing(2);
  ScriptedPrompts initialising, keeping;
  initialising.bothShowing = keeping.bothShowing = &bothShowing;
  keeping.initializeMemory = false;

  TDownloadOutcome firstOutcome, secondOutcome;
  // The second session runs on its own thread while the first runs here. The join comes before the
  // outcomes are read, so both results are complete.
  std::thread other([&] { secondOutcome = Run(keeping, second); });
  firstOutcome = Run(initialising, first);
  other.join();

  EXPECT_EQ(firstOutcome.Status, kStatusSuccess);
  EXPECT_EQ(secondOutcome.Status, kStatusSuccess);
  EXPECT_EQ(firstOutcome.PrinterName, "QZ on LPT1");
  EXPECT_EQ(secondOutcome.PrinterName, "QZ on LPT2");
  EXPECT_TRUE(firstOutcome.InitializeMemory);
  EXPECT_FALSE(secondOutcome.InitializeMemory);
  // Each port receives its own complete job. The two jobs differ only in the memory answer each
  // session gave, which shows the sessions did not share their settings.
  EXPECT_TRUE(PortOutput("LPT1:") == DownloadJob(data, true, true));
  EXPECT_TRUE(PortOutput("LPT2:") == DownloadJob(data, true, false));
}

}  // namespace
