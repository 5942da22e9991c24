// The download command from the confirmation to the log entry, with the progress dialog as the
// program shows it (offscreen, its worker's calls served by the Qt event loop), the embedded
// spooler, and the message boxes and the confirmation dialog scripted.
#include <dirent.h>

#include <gtest/gtest.h>
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include "classlib/qt/QtThreadDispatcher.h"
#include "platform/spooler/Spooler.h"
#include "tests/support/DownloadJobs.h"
#include "tests/support/FakeSpooler.h"
#include "tests/support/InstantSystem.h"
#include "tests/support/RecordedCursor.h"
#include "tests/support/ScopedLanguage.h"
#include "tests/updater/MainWindowFixture.h"
#include "tests/updater/ScriptedMessageDialog.h"
#include "tests/updater/WorkerGate.h"
#include "updater/core/DownloadCommand.h"
#include "updater/qt/ProgressDialogForm.h"

using namespace updater;

namespace {

using testsupport::InstallTestPrinter;
using testsupport::kGenericDriver;
using testsupport::kModelDriver;
using testsupport::PortOutput;
using testsupport::ReadFile;
using testsupport::Sjis;

const std::string& kPrologue = testsupport::kDownloadPrologue;
const std::string kQueue = "QZ on LPT1";

// Each byte is (i*37 + 11) mod 256, which gives 11, 48, 85 for offsets 0, 1, 2.
std::string Firmware(size_t size) {
  std::string data(size, '\0');
  for (size_t i = 0; i < size; ++i) data[i] = static_cast<char>((i * 37 + 11) % 256);
  return data;
}

// One message box as the tests compare it: text, style and help context, compared member by
// member.
struct Box {
  std::string text;
  uint32_t style;
  uint32_t helpContext;
  bool operator==(const Box&) const = default;
};
// Lets gtest print a Box in a failure message, with the Code Page 932 text converted to UTF-8 and
// the style in hex.
std::ostream& operator<<(std::ostream& out, const Box& box) {
  return out << "{" << platform::Cp932ToUtf8(box.text) << ", 0x" << std::hex << box.style
             << std::dec << ", " << box.helpContext << "}";
}

const std::string kMemoryNotice = *UpdaterStrings().Load(kStringInitializeMemory);
const std::string kKeepNotice = *UpdaterStrings().Load(kStringKeepMemory);
const std::string kFinished = Sjis("ダウンロードが終了しました。");
const std::string kAborted = Sjis("ダウンロードが中断されました。");
const std::string kWaitForStatusSheet = Sjis(
    "ﾌﾟﾘﾝﾀのﾊﾞｰｼﾞｮﾝｱｯﾌﾟ処理終了まで、約１分ほどお待ちください。\n"
    "その後、ｽﾃｰﾀｽｼｰﾄが自動的に印刷されます。\n"
    "ｽﾃｰﾀｽｼｰﾄの左下を参照して、期待したﾊﾞｰｼﾞｮﾝに変更されていることを確認してください。");
const std::string kWaitForPanel = Sjis(
    "プリンタのパネル表示が、「*2 ﾌﾟﾛｸﾞﾗﾑﾍﾝｺｳ」に戻るのを待って、プリンタの電源を入れ直して"
    "ください。");
const std::string kDataLamp = Sjis(
    "プリンタのデータランプが消灯していることを確認して、プリンタの電源を入れ直してください。");
const std::string kContinue =
    Sjis("処理を続けますか？（OKボタンを押すと、ﾊﾞｰｼﾞｮﾝｱｯﾌﾟを続行します。）");
const std::string kNotTargetDriver =
    Sjis("選択されているプリンタドライバは、ﾊﾞｰｼﾞｮﾝｱｯﾌﾟ対象機種のドライバではありません。\n");
const std::string kSeveralPorts = Sjis("選択されたプリンタは、複数の接続先が指定されています。\n");
const std::string kStandardInterface = Sjis(
    "選択された機種に対しﾊﾞｰｼﾞｮﾝｱｯﾌﾟを実行するには標準ｾﾝﾄﾛﾆｸｽｲﾝﾀｰﾌｪｰｽから、"
    "ﾃﾞｰﾀをﾀﾞｳﾝﾛｰﾄﾞする必要があります。\n(拡張ｲﾝﾀｰﾌｪｰｽからのﾊﾞｰｼﾞｮﾝｱｯﾌﾟはできません。)\n");

class ExecDownloadTest : public testsupport::MainWindowFixture {
 protected:
  // A firmware package for the model's driver (or the drivers `printers` names); its path.
  std::string FirmwarePackage(const std::string& data, const std::string& printers = kModelDriver) {
    // The header is followed by a 0x1A byte, and the firmware data follows that unchanged.
    return Package("V210.QZF",
                   "[KV_DownLoad]\r\nFileFormat=QZF\r\nDownLoadDesc=Controller firmware\r\n"
                   "DownLoadVersion=2.10\r\nDownLoadPrinter=" +
                       printers + "\r\n\x1A" + data);
  }
  // The window made with the program's progress dialog, the package opened and `queue` selected.
  TfrmMain& Ready(const std::string& package, const std::string& queue,
                  std::vector<std::string> arguments = {}) {
    // The host and the progress form live in the fixture, so the window can still use them after
    // Ready returns.
    TfrmMain& window = CreatedWindow(std::move(arguments));
    if (!package.empty()) window.OpenPackage(package);
    Select(queue);
    host_ = std::make_unique<TMainWindowDownloadHost>(window);
    form_ = std::make_unique<TfrmPrntView>(*host_);
    window.SetDownloadDialogs(dialog_, *form_);
    return window;
  }
  void Select(const std::string& queue) {
    // Selects every row with that caption, so an empty name selects none.
    for (int i = 0; i < window_->lstvwPrinters.Count(); ++i) {
      if (window_->lstvwPrinters.Item(i).Caption == queue) window_->lstvwPrinters.Select(i);
    }
  }
  std::vector<Box> Boxes() const {
    std::vector<Box> boxes;
    for (const MessageBoxRequest& r : boxes_.shown)
      boxes.push_back({r.text, r.style, r.helpContext});
    return boxes;
  }
  std::string Log() { return ReadFile(ProgramFile("DownLoad.log")); }
  // Files in TEMP besides the opened package's data file.
  int StrayTempFiles() {
    int count = 0;
    // Entries beginning with a dot are not counted, which also skips . and ..
    if (DIR* dir = ::opendir(root_.File("TEMP").c_str())) {
      while (dirent* entry = ::readdir(dir)) count += entry->d_name[0] != '.';
      ::closedir(dir);
    }
    return count - (window_->Document && !window_->Document->DataFileName.empty() ? 1 : 0);
  }

  testsupport::InstantSystem clock_;
  // Declared after clock_, so the replacement is undone before the clock it points to is
  // destroyed; the same holds for cursor_.
  platform::ScopedServiceReplacement<platform::System> clockInPlace_{platform::SystemSlot(),
                                                                     clock_};
  testsupport::RecordedCursor cursor_;
  platform::ScopedServiceReplacement<TCursorHost> cursorInPlace_{CursorHostSlot(), cursor_};
  testsupport::ScriptedMessageDialog dialog_;
  // Made in Ready, once the window exists.
  std::unique_ptr<TMainWindowDownloadHost> host_;
  std::unique_ptr<TfrmPrntView> form_;
};

TEST_F(ExecDownloadTest, SuccessfulWrappedDownloadToAModelThatTakesTheCommand) {
  ASSERT_TRUE(InstallTestPrinter(kQueue, kModelDriver, "LPT1:"));
  const std::string data = Firmware(5000);
  const std::string package = FirmwarePackage(data);
  TfrmMain& window = Ready(package, kQueue);
  // Drops the crDefault that RecordedCursor records when it is made, so only the command's own
  // cursor changes remain.
  cursor_.screen.clear();
  window.ExecDownload();

  // The hourglass from the settings-memory notice until the progress dialog is shown.
  EXPECT_EQ(cursor_.screen, (std::vector<TCursor>{crHourGlass, crDefault}));
  ASSERT_EQ(dialog_.shown.size(), 1u);
  EXPECT_EQ(dialog_.shown[0].text, Sjis("ﾊﾞｰｼﾞｮﾝｱｯﾌﾟ開始します。"));
  EXPECT_EQ(dialog_.shown[0].checkText, Sjis("ﾌﾟﾘﾝﾀの設定ﾒﾓﾘを初期化する"));
  EXPECT_EQ(dialog_.shown[0].helpTopic, 1031);
  EXPECT_EQ(dialog_.shown[0].iconFlag, 32);
  EXPECT_TRUE(dialog_.shown[0].checked);
  EXPECT_EQ(Boxes(), (std::vector<Box>{{kMemoryNotice, 0x4041, 1031},
                                       {kFinished, 0x4040, 2001},
                                       {kWaitForStatusSheet, 0x4040, 1016}}));
  EXPECT_EQ(window.DownloadStatus, kStatusSuccess);
  EXPECT_EQ(window.PrinterName, kQueue);
  // The size appears as eight digits after Uf, and the last digit of Ug,1,1 follows the ticked
  // box; ClearedCheckBoxKeepsTheSettingsMemory shows Ug,1,0.
  EXPECT_EQ(PortOutput("LPT1:"), kPrologue + "Uf00005000*" + data + "Ug,1,1*");
  // The entry joins the package path, the description and version from the header, the queue and
  // its port.
  EXPECT_NE(Log().find(package + ",Controller firmware 2.10=" + kQueue + ",LPT1:"),
            std::string::npos)
      << Log();
  EXPECT_EQ(StrayTempFiles(), 0);
  // The progress dialog ended with its worker.
  EXPECT_FALSE(form_->isVisible());
  // A finished worker also shows that one was made; tests that end before the download see no
  // PrintThread at all.
  EXPECT_TRUE(form_->Behaviour().PrintThread()->Finished());
}

// The log's entries without their date sections.
std::vector<std::string> LogEntries(const std::string& log) {
  std::vector<std::string> entries;
  size_t start = 0;
  while (start < log.size()) {
    // A last line without CRLF ends at the log's size. Empty lines and lines starting with [ are
    // skipped, so "[d]\r\nA\r\n" gives {"A"}.
    const size_t end = std::min(log.find("\r\n", start), log.size());
    if (end > start && log[start] != '[') entries.push_back(log.substr(start, end - start));
    // Steps over the CRLF; after a last line without one, start passes the size and the loop ends.
    start = end + 2;
  }
  return entries;
}

// One download told in Japanese, then in English: other words on the screen, the same job at the
// port and the same log entry.
TEST_F(ExecDownloadTest, TheSameDownloadInBothLanguages) {
  ASSERT_TRUE(InstallTestPrinter(kQueue, kModelDriver, "LPT1:"));
  const std::string data = Firmware(3000);
  TfrmMain& window = Ready(FirmwarePackage(data), kQueue);
  window.ExecDownload();
  const std::string japaneseJob = PortOutput("LPT1:");
  // The first run must leave exactly one entry, so front() below is this run's entry.
  ASSERT_EQ(LogEntries(Log()).size(), 1u) << Log();

  testsupport::ScopedLanguage english(platform::Language::kEnglish);
  window.ExecDownload();
  EXPECT_EQ(dialog_.shown[1].text, "The firmware update will now start.");
  EXPECT_EQ(dialog_.shown[1].checkText, "Initialize the printer's settings memory");
  const std::vector<Box> boxes = Boxes();
  // Each run shows three boxes, so the last three belong to the English run.
  ASSERT_EQ(boxes.size(), 6u);
  EXPECT_EQ(std::vector<Box>(boxes.begin() + 3, boxes.end()),
            (std::vector<Box>{
                {"Initializing the printer's settings memory resets every setting stored in the "
                 "printer. We recommend printing a status sheet first to keep a record of the "
                 "current settings.\n"
                 "Click OK to start sending the data.",
                 0x4041, 1031},
                {"The download finished.", 0x4040, 2001},
                {"Wait about one minute while the printer finishes the update.\n"
                 "The printer then prints a status sheet automatically.\n"
                 "Check the bottom left of the status sheet to confirm that the printer now has "
                 "the expected version.",
                 0x4040, 1016}}));
  EXPECT_EQ(form_->lblAction->text(), QStringLiteral("The download finished."));
  EXPECT_EQ(form_->btnAbort->text(), QStringLiteral("Cancel"));
  // Both runs sent identical bytes, so the port file holds the first job twice.
  EXPECT_TRUE(PortOutput("LPT1:") == japaneseJob + japaneseJob);
  const std::vector<std::string> entries = LogEntries(Log());
  EXPECT_EQ(entries.back(), entries.front());
}

TEST_F(ExecDownloadTest, TheSelectedRowIsReadAfterTheBoxes) {
  ASSERT_TRUE(InstallTestPrinter("A on LPT1", kModelDriver, "LPT1:"));
  ASSERT_TRUE(InstallTestPrinter("B on LPT2", kModelDriver, "LPT2:"));
  TfrmMain& window = Ready(FirmwarePackage(Firmware(100)), "A on LPT1");
  // While the confirmation is open, queue A is removed and the list rebuilt: B is selected.
  dialog_.whileOpen = [&] {
    platform::PrinterHandle printer = 0;
    platform::PrinterDefaults all;
    all.desiredAccess = platform::kPrinterAllAccess;
    ASSERT_TRUE(platform::spooler().OpenPrinter("A on LPT1", &printer, &all));
    ASSERT_TRUE(platform::spooler().DeletePrinter(printer));
    platform::spooler().ClosePrinter(printer);
    window.WmWininiChange();
  };
  window.ExecDownload();
  // The row is read after the confirmation, so the job and the log entry go to B on LPT2.
  EXPECT_EQ(window.PrinterName, "B on LPT2");
  EXPECT_EQ(PortOutput("LPT1:"), "");
  EXPECT_NE(PortOutput("LPT2:"), "");
  EXPECT_NE(Log().find("=B on LPT2,LPT2:"), std::string::npos);
}

TEST_F(ExecDownloadTest, CancelAtTheConfirmationChangesNothing) {
  ASSERT_TRUE(InstallTestPrinter(kQueue, kModelDriver, "LPT1:"));
  TfrmMain& window = Ready(FirmwarePackage(Firmware(100)), kQueue);
  // With InitializeMemory 0 the box is shown cleared, and the tick made before cancelling is not
  // kept.
  window.InitializeMemory = 0;
  dialog_.Script({2, true});  // the person ticks the box, then cancels
  window.ExecDownload();
  EXPECT_FALSE(dialog_.shown[0].checked);
  EXPECT_EQ(window.InitializeMemory, 0);
  EXPECT_EQ(window.PrinterTakesCommand, 1);  // set before the confirmation
  EXPECT_TRUE(boxes_.shown.empty());
  EXPECT_EQ(PortOutput("LPT1:"), "");
  EXPECT_FALSE(form_->Behaviour().PrintThread());
}

TEST_F(ExecDownloadTest, ClearedCheckBoxKeepsTheSettingsMemory) {
  ASSERT_TRUE(InstallTestPrinter(kQueue, kModelDriver, "LPT1:"));
  const std::string data = Firmware(700);
  TfrmMain& window = Ready(FirmwarePackage(data), kQueue);
  dialog_.Script({1, false});
  window.ExecDownload();
  EXPECT_EQ(window.InitializeMemory, 0);
  // A cleared box gives the keep notice, with a help context of its own instead of the initialize
  // notice.
  EXPECT_EQ(Boxes()[0], (Box{kKeepNotice, 0x4041, 1032}));
  EXPECT_EQ(PortOutput("LPT1:"), kPrologue + "Uf00000700*" + data + "Ug,1,0*");
  // The next confirmation starts cleared; cancelling the notice ends the command there.
  boxes_.Answer(IDCANCEL);
  window.ExecDownload();
  ASSERT_EQ(dialog_.shown.size(), 2u);
  EXPECT_FALSE(dialog_.shown[1].checked);
  EXPECT_EQ(boxes_.shown.size(), 4u);  // notice, outcome, restart; then only the notice
  // 11 is the length of Uf00000700* and 7 that of Ug,1,0*. With the prologue, the port still holds
  // only the first job, so the cancelled run sent nothing.
  EXPECT_EQ(PortOutput("LPT1:").size(), 52u + 11 + 700 + 7);
}

TEST_F(ExecDownloadTest, NoPackageChosen) {
  ASSERT_TRUE(InstallTestPrinter(kQueue, kModelDriver, "LPT1:"));
  TfrmMain& window = Ready("", kQueue);
  window.ExecDownload();
  // Without a package the confirmation never appears, and the only box asks for the file.
  EXPECT_TRUE(dialog_.shown.empty());
  EXPECT_EQ(Boxes(),
            (std::vector<Box>{{Sjis("本体制御ソフトウェアファイルを指定してください。"), 64, 0}}));
}

TEST_F(ExecDownloadTest, NoRowSelectedIsReportedAfterBothBoxes) {
  TfrmMain& window = Ready(FirmwarePackage(Firmware(10)), "");  // no printer installed
  cursor_.screen.clear();
  window.ExecDownload();
  // An early end leaves the hourglass for the next mouse movement to take back.
  EXPECT_EQ(cursor_.screen, (std::vector<TCursor>{crHourGlass}));
  EXPECT_EQ(ScreenCursor(), crHourGlass);
  EXPECT_EQ(dialog_.shown.size(), 1u);
  EXPECT_EQ(window.PrinterTakesCommand, 0);
  EXPECT_EQ(Boxes(), (std::vector<Box>{{kMemoryNotice, 0x4041, 1031},
                                       {Sjis("プリンタを選択してください。"), 0, 0}}));
  EXPECT_FALSE(form_->Behaviour().PrintThread());
}

TEST_F(ExecDownloadTest, FitnessWarningsInTheirOrder) {
  // "Model Y" shows the model's icon but takes no download command.
  SetSetting(kDriverTableSection, "Model Y", std::string("1"));
  ASSERT_TRUE(InstallTestPrinter("Unknown driver", "Some Other Driver", "LPT1:"));
  ASSERT_TRUE(InstallTestPrinter("Unknown on two ports", "Some Other Driver", "LPT1:,LPT2:"));
  ASSERT_TRUE(InstallTestPrinter("Model on two ports", kModelDriver, "LPT1:,LPT2:"));
  ASSERT_TRUE(InstallTestPrinter("Model Y on COM1", "Model Y", "COM1:"));
  ASSERT_TRUE(InstallTestPrinter("Generic on LPT1", kGenericDriver, "LPT1:"));
  // warning is a reference to a string constant that outlives the table.
  const struct {
    const char* queue;
    const std::string& warning;
    uint32_t help;
  } cases[] = {
      {"Unknown driver", kNotTargetDriver, 1011},
      {"Unknown on two ports", kNotTargetDriver, 1011},  // image 0 comes first
      {"Model on two ports", kSeveralPorts, 1012},       // never the interface warning
      {"Model Y on COM1", kStandardInterface, 1012},
      {"Generic on LPT1", kNotTargetDriver, 1011},  // not among the package's drivers
  };
  const std::string package = FirmwarePackage(
      Firmware(300), "\"" + kModelDriver + "\",\"Model Y\",\"" + kGenericDriver + "x\"");
  TfrmMain& window = Ready(package, "");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.queue);
    // Each queue runs twice: first the warning is cancelled, then accepted. The first scripted
    // IDOK answers the settings-memory notice and the second answer goes to the warning.
    for (int answer : {IDCANCEL, IDOK}) {
      Select(c.queue);
      boxes_.shown.clear();
      boxes_.Answer(IDOK);
      boxes_.Answer(answer);
      // A marker value: if it is still there afterwards, the command never reached the download.
      window.DownloadStatus = 0xFFFF;
      window.ExecDownload();
      ASSERT_GE(boxes_.shown.size(), 2u);
      EXPECT_EQ(Boxes()[1], (Box{c.warning + kContinue, 0x4121, c.help}));
      if (answer == IDCANCEL) {
        EXPECT_EQ(boxes_.shown.size(), 2u);
        EXPECT_EQ(window.DownloadStatus, 0xFFFF);  // no download
      } else {
        // Accepting adds the outcome box and the restart box to the notice and the warning.
        EXPECT_EQ(boxes_.shown.size(), 4u);
        EXPECT_EQ(window.DownloadStatus, kStatusSuccess);
      }
    }
  }
}

TEST_F(ExecDownloadTest, WithMessagesOffOnlyTheConfirmationIsShown) {
  ASSERT_TRUE(InstallTestPrinter("Unknown driver", "Some Other Driver", "LPT1:"));
  const std::string data = Firmware(200);
  // /NM turns the message boxes off. The confirmation still appears, and the job goes out despite
  // the unfitting driver.
  TfrmMain& window = Ready(FirmwarePackage(data), "Unknown driver", {"/NM"});
  window.ExecDownload();
  EXPECT_EQ(dialog_.shown.size(), 1u);
  EXPECT_TRUE(boxes_.shown.empty());
  EXPECT_EQ(window.DownloadStatus, kStatusSuccess);
  EXPECT_EQ(PortOutput("LPT1:"), data);  // a driver without the command: the bare data
  EXPECT_NE(Log().find("=Unknown driver,LPT1:"), std::string::npos);
}

TEST_F(ExecDownloadTest, AbortWhileSpooling) {
  ASSERT_TRUE(InstallTestPrinter(kQueue, kModelDriver, "LPT1:"));
  TfrmMain& window = Ready(FirmwarePackage(Firmware(5000)), kQueue);
  // The queue was listed from the embedded spooler; the job goes to one that holds the worker.
  testsupport::FakeSpooler spooler;
  platform::ScopedServiceReplacement spoolerInPlace(platform::SpoolerSlot(), spooler);
  testsupport::WorkerGate atWrite;
  // At the third write the worker calls Pass; the timer below waits for that, clicks Abort, and
  // only then opens the gate.
  spooler.beforeWrite = [&](int write) {
    if (write == 3) atWrite.Pass();
  };
  // A zero timer fires once the event loop runs, which is inside ExecDownload while the progress
  // dialog is up, so the click lands mid-download.
  QTimer::singleShot(0, [&] {
    ASSERT_TRUE(atWrite.WaitUntilReached());
    QTest::mouseClick(form_->btnAbort, Qt::LeftButton);
    atWrite.Open();
  });
  window.ExecDownload();
  EXPECT_EQ(window.DownloadStatus, kStatusAborted);
  // No write follows the third, and the second-to-last spooler call is the abort.
  EXPECT_EQ(spooler.writes, 3);
  EXPECT_EQ(spooler.calls[spooler.calls.size() - 2], "abort");
  EXPECT_EQ(Boxes(), (std::vector<Box>{{kMemoryNotice, 0x4041, 1031},
                                       {kAborted, 0x4010, 2008},
                                       {kDataLamp, 0x4040, 2008}}));
  // An aborted download writes no log entry and leaves no temporary file behind.
  EXPECT_FALSE(testsupport::FileExists(ProgramFile("DownLoad.log")));
  EXPECT_EQ(StrayTempFiles(), 0);
}

TEST_F(ExecDownloadTest, PackageThatFailedToLoad) {
  ASSERT_TRUE(InstallTestPrinter(kQueue, kModelDriver, "LPT1:"));
  // The package file does not exist, and the run ends with kStatusTempFileFailed.
  TfrmMain& window = Ready(root_.File("pkg/MISSING.QZF"), kQueue);
  // The progress dialog stays open at its end state until the person closes it.
  bool endStateShown = false;
  QTimer::singleShot(0, [&] {
    // Waits for the worker to end and records whether the dialog is still visible with Abort
    // disabled. It then closes the dialog so that ExecDownload can return.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !form_->Behaviour().WorkerRunning(); }));
    endStateShown = form_->isVisible() && !form_->btnAbort->isEnabled();
    form_->close();
  });
  window.ExecDownload();
  EXPECT_TRUE(endStateShown);
  EXPECT_EQ(window.DownloadStatus, kStatusTempFileFailed);
  EXPECT_EQ(Boxes(), (std::vector<Box>{{kMemoryNotice, 0x4041, 1031},
                                       {Sjis("一時ファイルが作成できません。"), 0x4010, 2004},
                                       {kDataLamp, 0x4040, 2004}}));
  EXPECT_EQ(PortOutput("LPT1:"), "");
  EXPECT_FALSE(testsupport::FileExists(ProgramFile("DownLoad.log")));
}

TEST_F(ExecDownloadTest, BareDownloadAsksToWaitForThePanel) {
  ASSERT_TRUE(InstallTestPrinter(kQueue, kModelDriver, "LPT1:"));
  const std::string data = Firmware(100);
  // /NC sends the bare data even though the model's row takes the command.
  TfrmMain& window = Ready(FirmwarePackage(data), kQueue, {"/NC"});
  window.ExecDownload();
  EXPECT_EQ(PortOutput("LPT1:"), data);
  // The restart text follows the row's command flag, not what was sent.
  EXPECT_EQ(Boxes().back(), (Box{kWaitForStatusSheet, 0x4040, 1016}));
  EXPECT_EQ(window.PrinterTakesCommand, 1);
}

TEST_F(ExecDownloadTest, ModelWithoutTheCommandAsksToWaitForThePanel) {
  ASSERT_TRUE(InstallTestPrinter("Generic on LPT1", kGenericDriver, "LPT1:"));
  const std::string data = Firmware(100);
  // A header with no description or version that names only the generic driver.
  TfrmMain& window = Ready(Package("G.QZF", "[KV_DownLoad]\r\nFileFormat=QZF\r\nDownLoadPrinter=" +
                                                kGenericDriver + "\r\n\x1A" + data),
                           "Generic on LPT1");
  window.ExecDownload();
  EXPECT_EQ(PortOutput("LPT1:"), data);
  EXPECT_EQ(Boxes().back(), (Box{kWaitForPanel, 0x4040, 1016}));
}

TEST_F(ExecDownloadTest, AutomaticModeRunsOnceWithMessagesOff) {
  ASSERT_TRUE(InstallTestPrinter(kQueue, kModelDriver, "LPT1:"));
  // With Appearance 0 and the package path as argument, the window posts the automatic run when it
  // is made, as the first request shows.
  SetSetting("KESTRUP.INI", "Appearance", std::string("0"));
  const std::string data = Firmware(300);
  TfrmMain& window = Ready(FirmwarePackage(data), kQueue, {root_.File("pkg/V210.QZF")});
  ASSERT_EQ(view_.requests, (std::vector<std::string>{"post automatic"}));
  window.RunAutomatic();
  EXPECT_EQ(dialog_.shown.size(), 1u);
  EXPECT_TRUE(boxes_.shown.empty());
  EXPECT_EQ(PortOutput("LPT1:"), kPrologue + "Uf00000300*" + data + "Ug,1,1*");
  // After its single run, automatic mode hides the window and ends the program.
  EXPECT_EQ(view_.requests, (std::vector<std::string>{"post automatic", "hide", "terminate"}));
}

}  // namespace

int main(int argc, char** argv) {
  // Set before QApplication is made, so Qt uses the offscreen platform and the dialogs need no
  // display.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);
  QtThreadDispatcher dispatcher;
  // For every test in this process, worker calls to the UI thread are served by the Qt event loop.
  platform::ScopedServiceReplacement dispatcherInPlace(ThreadDispatcherSlot(), dispatcher);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
