/*
 * Exercises the updater's main window and two of its helpers through a fixture that stands in for
 * the view, the message boxes and a file root. ReadCommandLine and ResultMessage are checked as
 * plain functions over tables of cases. The TEST_F cases get a window from CreatedWindow or Window
 * and drive its handlers. They then read back what the fakes recorded: view requests, bounds and
 * column widths in view_, boxes in boxes_.shown, and the settings and log files written under the
 * root. Cursor and help services are swapped for recorders with ScopedServiceReplacement only for
 * the scope of one test.
 */
#include <gtest/gtest.h>

#include "classlib/Cursor.h"
#include "classlib/Help.h"
#include "tests/support/RecordedCursor.h"
#include "tests/support/ScriptedHelp.h"
#include "tests/updater/MainWindowFixture.h"

using namespace updater;

namespace {

using testsupport::FileExists;
using testsupport::InstallTestPrinter;
using testsupport::kGenericDriver;
using testsupport::kModelDriver;
using testsupport::ReadFile;
using testsupport::Sjis;
using testsupport::WriteFile;
using Strings = std::vector<std::string>;

// Each row maps an argument list to the four TCommandLine fields. The first non-switch argument
// becomes the package and later ones are dropped, as in the "first.qzf", "second.qzf" row. "/nm"
// sets NoMessages, but "/nc" is neither switch nor package. "/X" and "/NMX" are dropped, while
// "/N1" and a lone "/" are taken as paths.
TEST(CommandLine, SwitchesAndThePackage) {
  struct Case {
    Strings arguments;
    bool hasPackage;
    const char* package;
    bool noMessages;
    bool noCommand;
  };
  const Case cases[] = {
      {{}, false, "", false, false},
      {{"/NM"}, false, "", true, false},
      {{"/nm", "a.qzf"}, true, "a.qzf", true, false},
      {{"/NC"}, false, "", false, true},
      {{"/nc"}, false, "", false, false},  // only "/NM" is matched without regard to case
      {{"/home/me/V210.QZF", "/NM"}, true, "/home/me/V210.QZF", true, false},
      {{"first.qzf", "second.qzf", "/NC"}, true, "first.qzf", false, true},
      {{"/X", "/NMX", "/N1"}, true, "/N1", false, false},  // "/N1" is no switch: a path
      {{"/"}, true, "/", false, false},
  };
  for (const Case& c : cases) {
    const TCommandLine line = ReadCommandLine(c.arguments);
    // Labels any failing expectation below with the argument list, so the failing row can be told
    // apart.
    SCOPED_TRACE(::testing::PrintToString(c.arguments));
    EXPECT_EQ(line.HasPackage, c.hasPackage);
    EXPECT_EQ(line.Package, c.package);
    EXPECT_EQ(line.NoMessages, c.noMessages);
    EXPECT_EQ(line.NoCommand, c.noCommand);
  }
}

// Expected texts go through Sjis before comparison, so ResultMessage is held to return the
// converted bytes rather than UTF-8. Status 19 is the one row with help context 0.
TEST(ResultMessages, TextIconAndHelpContextOfEveryStatus) {
  struct Case {
    uint16_t status;
    const char* text;
    uint32_t icon;
    uint32_t help;
  };
  const Case cases[] = {
      {0, "ダウンロードが終了しました。", 64, 2001},
      {17, "ファイルのオープンに失敗しました。", 16, 2002},
      {18, "一時ファイルが作成できません。", 16, 2004},
      {19, "ﾌｧｲﾙが開けないか、形式が正しくありません。", 16, 0},
      {32, "プリンタのオープンに失敗しました。", 16, 2005},
      {33, "送信に失敗しました。", 16, 2005},
      {34, "送信に失敗しました。", 16, 2005},
      {64,
       "指定されたファイルは本体制御ソフトウェアのファイル書式ではありません。\n"
       "ダウンロードを実行しても、プリンタが正しくバージョンアップされない可能性があります。",
       64, 9999},
      {4096, "ダウンロードが中断されました。", 16, 2008},
      {20, "ダウンロードに失敗しました。", 16, 9999},
  };
  for (const Case& c : cases) {
    const TResultMessage message = ResultMessage(c.status);
    EXPECT_EQ(message.Text, Sjis(c.text)) << c.status;
    EXPECT_EQ(message.IconFlag, c.icon) << c.status;
    EXPECT_EQ(message.HelpContext, c.help) << c.status;
  }
}

// Firmware writes a package whose descriptor section declares the QZF format with the given
// description and version, then a \x1A byte and a payload. Package returns the written path, which
// tests pass on as a file name.
class MainWindowTest : public testsupport::MainWindowFixture {
 protected:
  std::string Firmware(const std::string& name, const std::string& description,
                       const std::string& version) {
    return Package(name, "[KV_DownLoad]\r\nFileFormat=QZF\r\nDownLoadDesc=" + description +
                             "\r\nDownLoadVersion=" + version + "\r\n\x1A" + "data");
  }
};

// With no settings file, creating the window takes the default switches and column widths. It
// writes a settings file listing the installed drivers and leaves the form's bounds untouched.
// Closing later saves whatever the view then shows.
TEST_F(MainWindowTest, FirstStartWithoutSettingsFile) {
  ASSERT_TRUE(InstallTestPrinter("QZ", kModelDriver, "LPT1:"));
  ASSERT_FALSE(FileExists(root_.File("WINDOWS/KESTRUP.INI")));
  TfrmMain& window = CreatedWindow();
  EXPECT_EQ(window.Appearance, 1);
  EXPECT_EQ(window.MessagesEnabled, 1);
  EXPECT_EQ(window.CommandEnabled, 1);
  // With Appearance at its default of 1, creation makes no request of the view; compare the
  // automatic test, where "post automatic" is the only one.
  EXPECT_EQ(Strings(view_.requests), Strings{});
  EXPECT_EQ(std::vector<int>(view_.columns, view_.columns + kColumnCount),
            (std::vector<int>{200, 60, 50, 40, 120}));
  // The form's place stays: nothing was set.
  EXPECT_EQ(view_.bounds.Left, 158);
  EXPECT_EQ(ReadFile(root_.File("WINDOWS/KESTRUP.INI")),
            "[Printers]\r\nORVELLA Printer Driver=0\r\nORVELLA Color Lumetra QZ=1,1\r\n");

  // Changing the fake view as a user would proves the close reads the live bounds and widths, not
  // the ones loaded at creation.
  view_.bounds = {30, 40, 600, 500};
  view_.columns[2] = 77;
  // The close query agrees, releases the document and writes WindowPos as Left,Top,Width,Height
  // plus each Column key; the view receives one "normal" request.
  EXPECT_TRUE(window.FormCloseQuery());
  EXPECT_EQ(window.Document, nullptr);
  EXPECT_EQ(Setting("KESTRUP.INI", "WindowPos"), "30,40,600,500");
  EXPECT_EQ(Setting("KESTRUP.INI", "Column0"), "200");
  EXPECT_EQ(Setting("KESTRUP.INI", "Column2"), "77");
  EXPECT_EQ(Setting("KESTRUP.INI", "Column4"), "120");
  EXPECT_EQ(view_.requests, Strings{"normal"});
}

// WindowPos yields up to four comma-separated numbers for Left, Top, Width and Height. A missing
// key or a lone "?" leaves the bounds as they were. Absent trailing fields become 0, and empty
// fields are skipped, so ",,5,,6," gives 5, 6, 0, 0. Fields accept decimal, 0x and $ hex and a
// sign, and an unreadable field such as "x" gives 0.
TEST_F(MainWindowTest, SettingsSwitchesAndWindowPlace) {
  struct Case {
    const char* windowPos;  // nullptr: no key
    TBounds bounds;
  };
  const Case cases[] = {
      {nullptr, {158, 58, 482, 438}}, {"10,20,600,400", {10, 20, 600, 400}},
      {"10,20", {10, 20, 0, 0}},      {"?", {158, 58, 482, 438}},
      {",,5,,6,", {5, 6, 0, 0}},      {"x,0x10,$20,-3", {0, 16, 32, -3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.windowPos ? c.windowPos : "none");
    // The view is reset before each case, so a case that leaves the bounds alone shows up as the
    // 158 default.
    view_.bounds = {158, 58, 482, 438};
    SetSetting("KESTRUP.INI", "WindowPos",
               c.windowPos ? std::optional<std::string>(c.windowPos) : std::nullopt);
    TfrmMain& window = Window();
    window.LoadSettings();
    EXPECT_EQ(view_.bounds.Left, c.bounds.Left);
    EXPECT_EQ(view_.bounds.Top, c.bounds.Top);
    EXPECT_EQ(view_.bounds.Width, c.bounds.Width);
    EXPECT_EQ(view_.bounds.Height, c.bounds.Height);
  }
  // A value of 256 characters or more is ignored.
  view_.bounds = {158, 58, 482, 438};
  // "1,2,3,4," is 8 characters, and 8 + 248 makes exactly 256, the first length that is ignored.
  SetSetting("KESTRUP.INI", "WindowPos", "1,2,3,4," + std::string(248, '9'));
  Window().LoadSettings();
  EXPECT_EQ(view_.bounds.Left, 158);

  // 0x40 is read as 64 and goes both to the view and to ColumnWidths; a value of 0 clears
  // ShowMessage and EnableCommand.
  SetSetting("KESTRUP.INI", "Column2", "0x40");
  SetSetting("KESTRUP.INI", "ShowMessage", "0");
  SetSetting("KESTRUP.INI", "EnableCommand", "0");
  SetSetting("KESTRUP.INI", "Appearance", "abc");  // not a number: the default
  TfrmMain& window = Window();
  window.LoadSettings();
  EXPECT_EQ(view_.columns[2], 64);
  EXPECT_EQ(window.ColumnWidths[2], 64);
  EXPECT_EQ(window.MessagesEnabled, 0);
  EXPECT_EQ(window.CommandEnabled, 0);
  EXPECT_EQ(window.Appearance, 1);
}

// Appearance 0 makes creation post the automatic mode instead of running it at once. RunAutomatic
// then turns messages off and asks the view to hide and then terminate.
TEST_F(MainWindowTest, AutomaticModeIsPostedWhenAppearanceIsZero) {
  SetSetting("KESTRUP.INI", "Appearance", "0");
  TfrmMain& window = CreatedWindow();
  EXPECT_EQ(view_.requests, Strings{"post automatic"});
  view_.requests.clear();
  window.RunAutomatic();
  EXPECT_EQ(window.MessagesEnabled, 0);
  EXPECT_EQ(view_.requests, (Strings{"hide", "terminate"}));
}

TEST_F(MainWindowTest, PackageOnTheCommandLineThenSwitchesOff) {
  const std::string path = Package("PLAIN.BIN", "not a firmware package");
  TfrmMain& window = CreatedWindow({"/nm", path, "/NC"});
  // The opening's message follows the setting alone; /NM applies afterwards.
  ASSERT_EQ(boxes_.shown.size(), 1u);
  EXPECT_EQ(boxes_.shown[0].text, ResultMessage(64).Text);
  EXPECT_EQ(boxes_.shown[0].style, MB_ICONINFORMATION);
  EXPECT_EQ(boxes_.shown[0].helpContext, 9999u);
  EXPECT_EQ(boxes_.shown[0].caption, UpdaterTitle());
  EXPECT_EQ(boxes_.shown[0].owner, 0x1234u);
  // The document's status is the one whose result message was shown: information icon, help
  // context 9999.
  EXPECT_EQ(window.Document->Status, kStatusNotFirmware);
  EXPECT_EQ(window.edtFileName, path);
  EXPECT_EQ(window.pnlFileName, path);
  EXPECT_EQ(window.OpenDialogFileName, path);
  EXPECT_EQ(window.pnlFileState, "");
  EXPECT_EQ(window.MessagesEnabled, 0);
  EXPECT_EQ(window.CommandEnabled, 0);
  // With messages off, MessageBoxOptional answers IDOK without showing a box, so the count stays
  // at one.
  EXPECT_EQ(window.MessageBoxOptional("skipped", MB_OKCANCEL, 0), IDOK);
  EXPECT_EQ(boxes_.shown.size(), 1u);
}

// The panel joins description and version with a space and leaves out a "?" text. A known
// description with an unknown version keeps the trailing space, while an unknown description drops
// the leading one. A valid package opens without any message box.
TEST_F(MainWindowTest, FileStatePanelLeavesOutUnknownTexts) {
  struct Case {
    const char* description;
    const char* version;
    const char* panel;
  };
  const Case cases[] = {
      {"Controller firmware", "2.10", "Controller firmware 2.10"},
      {"Controller firmware", "?", "Controller firmware "},
      {"?", "2.10", "2.10"},
      {"?", "?", ""},
  };
  TfrmMain& window = CreatedWindow();
  for (const Case& c : cases) {
    window.OpenPackage(Firmware("F.QZF", c.description, c.version));
    EXPECT_EQ(window.pnlFileState, c.panel) << c.description << " " << c.version;
  }
  EXPECT_TRUE(boxes_.shown.empty());
}

// The first FileOpen takes the queued file. The second finds view_.chosenFiles empty, and the open
// document and the dialog's file name stay as they were.
TEST_F(MainWindowTest, FileOpenKeepsThePackageWhenCancelled) {
  TfrmMain& window = CreatedWindow();
  const std::string first = Firmware("A.QZF", "A", "1");
  view_.chosenFiles.push_back(first);
  window.FileOpen();
  EXPECT_EQ(window.Document->FileName, first);
  window.FileOpen();  // cancelled
  EXPECT_EQ(window.Document->FileName, first);
  EXPECT_EQ(window.OpenDialogFileName, first);
  ASSERT_EQ(view_.requests.size(), 2u);
  // Each dialog shown adds one "choose" request carrying the filter.
  EXPECT_EQ(view_.requests[1], "choose " + window.OpenDialogFilter + " []");
  EXPECT_EQ(window.OpenDialogFilter,
            Sjis("本体制御ソフトウェア(*.QZF;QZ_)|*.QZF;*.QZ_|全てのファイル(*.*)|*.*"));
}

// MessageBoxAlways shows its box even with messages off and passes style and help context through
// unchanged. MessageBoxOptional shows nothing then. The IDCANCEL set by boxes_.Answer is what the
// first call returns.
TEST_F(MainWindowTest, MessageBoxesAndHelpContexts) {
  TfrmMain& window = CreatedWindow();
  boxes_.Answer(IDCANCEL);
  EXPECT_EQ(window.MessageBoxAlways("text", MB_OKCANCEL | MB_HELP, 1031), IDCANCEL);
  window.MessagesEnabled = 0;
  EXPECT_EQ(window.MessageBoxAlways("always", MB_OK, 0), IDOK);
  EXPECT_EQ(window.MessageBoxOptional("optional", MB_OK, 0), IDOK);
  ASSERT_EQ(boxes_.shown.size(), 2u);
  EXPECT_EQ(boxes_.shown[0].style, MB_OKCANCEL | MB_HELP);
  EXPECT_EQ(boxes_.shown[0].helpContext, 1031u);
  EXPECT_EQ(boxes_.shown[1].text, "always");
}

TEST_F(MainWindowTest, HourglassWhileRefreshingAndOpeningAPackage) {
  ASSERT_TRUE(InstallTestPrinter("QZ", kModelDriver, "LPT1:"));
  TfrmMain& window = Window();
  testsupport::RecordedCursor cursor;
  platform::ScopedServiceReplacement cursorInPlace(CursorHostSlot(), cursor);
  // A repaint alone brackets its printer refresh with the hourglass and then the default.
  window.lstvwPrintersPaint();
  EXPECT_EQ(cursor.screen, (std::vector<TCursor>{crHourGlass, crDefault}));
  cursor.screen.clear();
  // The refresh inside the opening keeps the hourglass; the opening takes it back at its end.
  window.OpenPackage(Firmware("F.QZF", "F", "1"));
  EXPECT_EQ(cursor.screen,
            (std::vector<TCursor>{crHourGlass, crHourGlass, crHourGlass, crDefault}));
  EXPECT_EQ(ScreenCursor(), crDefault);
}

// DisplayVersion, the help menu item and HelpRequest each make one help call, with contexts 1001,
// 0 and the requested 1032. The owner is the same handle the message boxes get.
TEST_F(MainWindowTest, HelpOpensAtTheContextsOfTheMenu) {
  TfrmMain& window = CreatedWindow();
  testsupport::ScriptedHelp help;
  platform::ScopedServiceReplacement helpInPlace(HelpHostSlot(), help);
  window.DisplayVersion();
  window.MA_HelpClick();
  window.HelpRequest(1032);
  ASSERT_EQ(help.shown.size(), 3u);
  EXPECT_EQ(help.shown[0].command, HELP_CONTEXT);
  EXPECT_EQ(help.shown[0].data, 1001u);
  EXPECT_EQ(help.shown[1].data, 0u);
  EXPECT_EQ(help.shown[2].data, 1032u);
  EXPECT_EQ(help.shown[0].helpFile, "C:\\PROGRAMS\\KESTRUP\\KESTRUP.HLP");
  EXPECT_EQ(help.shown[0].owner, 0x1234u);
}

// Exit from the menu only asks the view to terminate; unlike the close query it writes no
// WindowPos.
TEST_F(MainWindowTest, ExitFromTheMenuSavesNothing) {
  TfrmMain& window = CreatedWindow();
  window.MF_ExitClick();
  EXPECT_EQ(view_.requests, Strings{"terminate"});
  EXPECT_EQ(Setting("KESTRUP.INI", "WindowPos"), "");
}

class DownloadLogTest : public testsupport::MainWindowFixture {
 protected:
  // DownLoad.log sits in the program's folder and is written by WriteDownloadLog.
  std::string Log() { return ReadFile(ProgramFile("DownLoad.log")); }
};

// Each entry goes under a section named by Now's time as [YYYY/MM/DD HH:MM:SS]. The key is the
// package path and panel text joined by a comma. The value is the selected printer's queue name
// and port.
TEST_F(DownloadLogTest, EntryNamesPackageStateQueueAndPort) {
  ASSERT_TRUE(InstallTestPrinter("QZ", kModelDriver, "LPT1:"));
  TfrmMain& window = CreatedWindow();
  const std::string path = Package("V210.QZF",
                                   "[KV_DownLoad]\r\nFileFormat=QZF\r\nDownLoadDesc=Controller "
                                   "firmware\r\nDownLoadVersion=2.10\r\n\x1A");
  window.OpenPackage(path);
  // 2000-01-15 09:30:00 local time.
  std::tm when{};
  when.tm_year = 100;
  when.tm_mon = 0;
  when.tm_mday = 15;
  when.tm_hour = 9;
  when.tm_min = 30;
  // A tm_isdst of -1 lets mktime decide daylight saving, so the stamp reads back as 09:30 local
  // time whatever the zone.
  when.tm_isdst = -1;
  const std::time_t stamp = std::mktime(&when);
  // Replacing Now with a fixed clock makes the section name predictable.
  window.Now = [stamp] { return stamp; };
  window.WriteDownloadLog();
  EXPECT_EQ(Log(), "[2000/01/15 09:30:00]\r\n" + path + ",Controller firmware 2.10=QZ,LPT1:\r\n");

  // Within the same second: the same key replaces its line, another key joins the section.
  window.WriteDownloadLog();
  window.pnlFileState = "Other";
  window.WriteDownloadLog();
  EXPECT_EQ(Log(), "[2000/01/15 09:30:00]\r\n" + path + ",Controller firmware 2.10=QZ,LPT1:\r\n" +
                       path + ",Other=QZ,LPT1:\r\n");

  // A second later, a section of its own; no row selected gives an empty value.
  window.Now = [stamp] { return stamp + 1; };
  window.lstvwPrinters.Select(TListView::kNone);
  window.WriteDownloadLog();
  // The new second's section is searched for anywhere in the file rather than compared whole.
  EXPECT_NE(Log().find("[2000/01/15 09:30:01]\r\n" + path + ",Other=\r\n"), std::string::npos);
}

// The package's path is the host's bytes; the panel and the log get it as code page 932 text,
// with what code page 932 cannot carry spelled, whether it came from the command line or the
// open dialog.
TEST_F(DownloadLogTest, PanelAndLogShowThePackagePathAsText) {
  ASSERT_TRUE(InstallTestPrinter("QZ", kModelDriver, "LPT1:"));
  const std::string descriptor =
      "[KV_DownLoad]\r\nFileFormat=QZF\r\nDownLoadDesc=F\r\nDownLoadVersion=1\r\n\x1A";
  const std::string japanese = Package("ファーム/版100.QZF", descriptor);
  const std::string german = Package("Büro/V.QZF", descriptor);
  // japaneseText is the path in code page 932 bytes. germanText spells ü, which code page 932
  // lacks, as %C3%BC, its UTF-8 bytes in percent form.
  const std::string japaneseText = root_.File("pkg/") + Sjis("ファーム/版100.QZF");
  const std::string germanText = root_.File("pkg/B%C3%BCro/V.QZF");

  TfrmMain& window = CreatedWindow({japanese});
  EXPECT_EQ(window.Document->Status, kStatusSuccess);
  // edtFileName keeps the host bytes as given; only the panel holds the text form.
  EXPECT_EQ(window.edtFileName, japanese);
  EXPECT_EQ(window.pnlFileName, japaneseText);
  window.WriteDownloadLog();
  EXPECT_NE(Log().find("\r\n" + japaneseText + ",F 1=QZ,LPT1:\r\n"), std::string::npos) << Log();

  view_.chosenFiles.push_back(german);
  window.FileOpen();
  EXPECT_EQ(window.Document->Status, kStatusSuccess);
  EXPECT_EQ(window.OpenDialogFileName, german);
  EXPECT_EQ(window.pnlFileName, germanText);
  window.WriteDownloadLog();
  EXPECT_NE(Log().find("\r\n" + germanText + ",F 1=QZ,LPT1:\r\n"), std::string::npos) << Log();
}

}  // namespace
