/*
 * Tests Make32PrinterUI and InstallDriverFiles of setuplib against a driver disk in C:\DISK, built
 * from the ORVQZ.INF fixture. The fixture puts a scripted model dialog and scripted message boxes
 * in place for its lifetime, so a test picks the model and reads every box shown. It resets the
 * setuplib globals SelectedModel, CopiedFiles and SpoolerRestartFailed, which outlive each call.
 * Replace edits the fixture text to make unsuitable INF files. Results seen here: 1 installed, 2
 * installed with the spooler control reported, 0 cancelled or nothing offered, -1 copy failed, -2
 * INF refused.
 */
#include <gtest/gtest.h>

#include "classlib/MessageBox.h"
#include "platform/CodePage.h"
#include "platform/ErrorCodes.h"
#include "platform/LastError.h"
#include "platform/Profile.h"
#include "platform/errors/SystemErrorText.h"
#include "platform/services/SpoolerServiceState.h"
#include "platform/spooler/Spooler.h"
#include "setuplib/core/Exports.h"
#include "setuplib/core/Globals.h"
#include "setuplib/core/InfInstall.h"
#include "tests/setuplib/ScriptedModelDialog.h"
#include "tests/support/ScopedLanguage.h"
#include "tests/support/ScriptedMessageBoxes.h"
#include "tests/support/TempRoot.h"
#include "tests/support/TestPrinters.h"

using namespace setuplib;

namespace {

using testsupport::FileExists;
using testsupport::ReadFile;
using testsupport::ScriptedMessageBoxes;
using testsupport::ScriptedModelDialog;
using testsupport::TempRoot;

constexpr const char* kInf = "C:\\DISK\\ORVQZ.INF";
constexpr const char* kNtDrivers = "WINDOWS/SYSTEM32/SPOOL/DRIVERS/W32X86/";

// Replaces only the first occurrence, and returns the text unchanged when from does not occur.
std::string Replace(std::string text, const std::string& from, const std::string& to) {
  const size_t at = text.find(from);
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

// A driver disk in C:\DISK: the INF file (the fixture, changed as a test needs) and the files
// it names.
class Make32PrinterUITest : public ::testing::Test {
 protected:
  void SetUp() override {
    // These globals keep their values from earlier calls in the process, so each test starts from
    // a clean state.
    SpoolerRestartFailed = false;
    CopiedFiles.clear();
    SelectedModel.clear();
    // Each disk file holds its own name as content, so a copied file can be told apart from any
    // other.
    for (const char* file : {"QZDRV.DLL", "QZUI.DLL", "QZHELP.HLP", "QZCOLOR.PPD", "KVLMON.DLL",
                             "OTHER.DLL", "QZ_LITE"}) {
      testsupport::WriteFile(root_.File(std::string("DISK/") + file), file);
    }
    WriteInf(fixture_);
  }
  void WriteInf(const std::string& text) {
    testsupport::WriteFile(root_.File("DISK/ORVQZ.INF"), text);
  }
  // choice is the index of the entry that the scripted dialog picks, or kCancel. withMonitor is
  // passed through as given.
  int32_t Install(int choice, int32_t withMonitor = 1) {
    dialog_.choice = choice;
    return Make32PrinterUI(0, kInf, withMonitor);
  }

  TempRoot root_;
  const std::string fixture_ = ReadFile(QZ_FIXTURE_DIR "/inf/ORVQZ.INF");
  ScriptedModelDialog dialog_;
  // Each guard is declared after the object it installs, so it is destroyed first and puts the
  // original host back while that object still exists.
  platform::ScopedServiceReplacement<ModelDialogHost> dialogInPlace_{ModelDialogHostSlot(),
                                                                     dialog_};
  ScriptedMessageBoxes boxes_;
  platform::ScopedServiceReplacement<TMessageBoxHost> boxesInPlace_{MessageBoxHostSlot(), boxes_};
};

TEST_F(Make32PrinterUITest, InstallsTheChosenModelWithItsMonitor) {
  ASSERT_EQ(Install(0), 1);
  EXPECT_EQ(dialog_.entries, (std::vector<std::string>{"ORVELLA Color Lumetra QZ",
                                                       "ORVELLA Color Lumetra QZ Lite"}));
  EXPECT_EQ(SelectedModel, "ORVELLA Color Lumetra QZ");
  // The monitor library is copied first. Every name ends with a comma, including the last one.
  EXPECT_EQ(CopiedFiles, "KVLMON.DLL,QZDRV.DLL,QZUI.DLL,QZHELP.HLP,QZCOLOR.PPD,");
  for (const char* file : {"QZDRV.DLL", "QZUI.DLL", "QZHELP.HLP", "QZCOLOR.PPD"}) {
    EXPECT_TRUE(FileExists(root_.File(std::string(kNtDrivers) + file))) << file;
  }
  EXPECT_TRUE(FileExists(root_.File("WINDOWS/SYSTEM32/KVLMON.DLL")));
  EXPECT_EQ(ReadFile(root_.File("WINDOWS/INF/ORVQZ.INF")), fixture_);
  EXPECT_TRUE(platform::SpoolerServiceRunning());

  const auto printers = testsupport::InstalledPrinters();
  ASSERT_EQ(printers.size(), 1u);
  EXPECT_EQ(printers[0].printerName, "ORVELLA Color Lumetra QZ");
  EXPECT_EQ(printers[0].driverName, "ORVELLA Color Lumetra QZ");
  EXPECT_EQ(printers[0].portName, "LPT1:");
  EXPECT_EQ(printers[0].dataType, "RAW");
  // The bidirectional attribute is set because a monitor was installed with the queue.
  EXPECT_NE(printers[0].attributes & platform::kPrinterAttributeEnableBidi, 0u);
  EXPECT_FALSE(printers[0].devMode.empty());
  EXPECT_EQ(testsupport::DefaultPrinterEntry(), "ORVELLA Color Lumetra QZ,WinPrint,LPT1:");
  // The monitor is already registered, so a second registration is refused.
  EXPECT_FALSE(platform::spooler().AddMonitor({"Lumetra QZ Monitor", "", "KVLMON.DLL"}));
  EXPECT_EQ(platform::GetLastError(), platform::kErrorPrintMonitorAlreadyInstalled);
  EXPECT_TRUE(boxes_.shown.empty());
}

TEST_F(Make32PrinterUITest, Windows98TakesTheChicagoSignatureInAnyCase) {
  root_.SetVersion(1, 4, 10);
  // Windows 98 accepts an INF file signed $chicago$. It installs and returns 2, and no box is
  // shown.
  WriteInf(Replace(fixture_, "Signature=\"$Windows NT$\"", "Signature=\"$chicago$\""));
  // No service manager on Windows 95/98: installed, with the spooler control reported.
  EXPECT_EQ(Install(0), 2);
  EXPECT_TRUE(FileExists(root_.File("WINDOWS/SYSTEM/QZDRV.DLL")));
  EXPECT_EQ(testsupport::InstalledPrinters().size(), 1u);
  EXPECT_TRUE(boxes_.shown.empty());
}

TEST_F(Make32PrinterUITest, UnsuitableInfFilesAreRefusedWithoutADialog) {
  struct Case {
    const char* name;
    uint32_t platformId, major, minor;
    std::string inf;
  } cases[] = {
      {"Windows NT 3.51", 2, 3, 51, fixture_},
      {"Win32s", 0, 3, 10, fixture_},
      {"NT file on Windows 98", 1, 4, 10, fixture_},
      {"95 file on Windows NT", 2, 4, 0,
       Replace(fixture_, "Signature=\"$Windows NT$\"", "Signature=\"$Windows 95$\"")},
      {"no Manufacturer section", 2, 4, 0, Replace(fixture_, "[Manufacturer]", "[Makers]")},
      {"first manufacturer names no section", 2, 4, 0,
       Replace(fixture_, "%ORV%=Orvella", "%ORV%=")},
  };
  // Every case is refused with -2 before the dialog, so across all of them the dialog is never
  // shown and no box appears.
  for (const Case& c : cases) {
    root_.SetVersion(c.platformId, c.major, c.minor);
    WriteInf(c.inf);
    EXPECT_EQ(Install(0), -2) << c.name;
  }
  EXPECT_EQ(dialog_.shown, 0);
  EXPECT_TRUE(boxes_.shown.empty());
}

TEST_F(Make32PrinterUITest, ModelLinesWithoutAKeyAreNotOffered) {
  // Several values and no "=": the line has no key, so no model name is read from it.
  WriteInf(Replace(fixture_, "\"ORVELLA Color Lumetra QZ Lite\" =",
                   "QZ_OLD, LPTENUM\\OLD\r\n\"ORVELLA Color Lumetra QZ Lite\" ="));
  // The keyless line adds no entry; the two named models are offered as before.
  EXPECT_EQ(Install(0), 1);
  EXPECT_EQ(dialog_.entries, (std::vector<std::string>{"ORVELLA Color Lumetra QZ",
                                                       "ORVELLA Color Lumetra QZ Lite"}));
}

TEST_F(Make32PrinterUITest, CancelCopiesNothing) {
  // Cancel returns 0, before any file is copied or the INF file is stored.
  EXPECT_EQ(Install(ScriptedModelDialog::kCancel), 0);
  EXPECT_FALSE(FileExists(root_.File(std::string(kNtDrivers) + "QZDRV.DLL")));
  EXPECT_FALSE(FileExists(root_.File("WINDOWS/INF/ORVQZ.INF")));
  EXPECT_TRUE(testsupport::InstalledPrinters().empty());
}

TEST_F(Make32PrinterUITest, EmptyModelListEndsLikeACancel) {
  // Both model lines are removed. The dialog still opens once, with no entries, and the call ends
  // with 0.
  WriteInf(Replace(fixture_,
                   "\"ORVELLA Color Lumetra QZ\"     = QZ_COLOR, LPTENUM\\ORVELLACOLOR_LUMQZ\r\n"
                   "\"ORVELLA Color Lumetra QZ Lite\" = QZ_LITE,  LPTENUM\\ORVELLACOLOR_LUMQZL\r\n",
                   ""));
  EXPECT_EQ(Install(0), 0);
  EXPECT_EQ(dialog_.shown, 1);
  EXPECT_TRUE(dialog_.entries.empty());
}

TEST_F(Make32PrinterUITest, NoMonitorLineMeansNoMonitorWhateverTheCallerAsked) {
  // The lite model names no data file: the install section's name is taken, here a file too.
  WriteInf(Replace(fixture_, "[QZ_LITE]\r\nCopyFiles=QZ_DRIVER",
                   "[QZ_LITE]\r\nCopyFiles=QZ_DRIVER,@QZ_LITE"));
  // Choice 1 is the Lite model, and monitor installation is asked for, yet its section names no
  // monitor. So KVLMON.DLL is neither copied nor registered, the queue has no bidi attribute, and
  // QZ_LITE is registered as the data file.
  ASSERT_EQ(Install(1, 1), 1);
  EXPECT_EQ(SelectedModel, "ORVELLA Color Lumetra QZ Lite");
  EXPECT_EQ(CopiedFiles, "QZDRV.DLL,QZUI.DLL,QZHELP.HLP,QZ_LITE,");
  EXPECT_FALSE(FileExists(root_.File("WINDOWS/SYSTEM32/KVLMON.DLL")));
  const auto printers = testsupport::InstalledPrinters();
  ASSERT_EQ(printers.size(), 1u);
  EXPECT_EQ(printers[0].attributes & platform::kPrinterAttributeEnableBidi, 0u);
  const std::string drivers = ReadFile(root_.File("spool/drivers.ini"));
  EXPECT_NE(drivers.find("W32X86\\QZ_LITE"), std::string::npos) << drivers;
  EXPECT_EQ(ReadFile(root_.File("spool/monitors.ini")).find("Lumetra QZ Monitor"),
            std::string::npos);
}

TEST_F(Make32PrinterUITest, ExistingQueueIsRenewed) {
  // The first install is with a monitor and the second without. The queue is replaced rather than
  // added, its bidi attribute is cleared, and the default entry changed in between is put back.
  ASSERT_EQ(Install(0, 1), 1);
  platform::profile().WriteString("windows", std::string("device"),
                                  std::string("Other,WinPrint,LPT2:"), "WIN.INI");
  ASSERT_EQ(Install(0, 0), 1);
  const auto printers = testsupport::InstalledPrinters();
  ASSERT_EQ(printers.size(), 1u);
  EXPECT_EQ(printers[0].attributes & platform::kPrinterAttributeEnableBidi, 0u);
  EXPECT_EQ(testsupport::DefaultPrinterEntry(), "ORVELLA Color Lumetra QZ,WinPrint,LPT1:");
  EXPECT_TRUE(boxes_.shown.empty());
}

TEST_F(Make32PrinterUITest, FailedCopyIsShownOnceAndTheSpoolerComesBack) {
  // Removing QZUI.DLL makes the copy fail. One error box shows the system's not-found text, and
  // the spooler is running again afterwards without a restart failure.
  std::remove(root_.File("DISK/QZUI.DLL").c_str());
  EXPECT_EQ(Install(0), -1);
  ASSERT_EQ(boxes_.shown.size(), 1u);
  EXPECT_EQ(boxes_.shown[0].caption, platform::Utf8ToCp932("問題"));
  EXPECT_EQ(boxes_.shown[0].text, platform::SystemErrorText(platform::kErrorFileNotFound) + "(2)");
  EXPECT_EQ(boxes_.shown[0].style, MB_ICONERROR);
  EXPECT_TRUE(platform::SpoolerServiceRunning());
  EXPECT_FALSE(SpoolerRestartFailed);
  EXPECT_TRUE(testsupport::InstalledPrinters().empty());
}

TEST_F(Make32PrinterUITest, SpoolerRestartFailureIsNeverCleared) {
  SpoolerRestartFailed = true;  // from an earlier call in this process
  // The flag is left set by the call, so even a successful installation returns 2.
  EXPECT_EQ(Install(0), 2);
}

TEST_F(Make32PrinterUITest, InfFileThatDoesNotParseShowsItsLine) {
  WriteInf("[Version]\r\nSignature=\"$Windows NT$\"\r\n[QZ_COLOR\r\n");
  const struct {
    platform::Language language;
    const char* lineText;
    const char* caption;
  } cases[] = {
      {platform::Language::kJapanese, "ｾｯﾄｱｯﾌﾟ情報が正しくありません。：3行目", "問題"},
      {platform::Language::kEnglish, "The setup information is not valid: line 3", "Error"},
  };
  for (const auto& c : cases) {
    testsupport::ScopedLanguage speaking(c.language);
    // The box list is cleared so each language is checked on its own boxes.
    boxes_.shown.clear();
    // Called directly for the NT x86 environment. It shows an error box with the language's
    // caption, then an MB_OK box naming the line.
    EXPECT_FALSE(InstallDriverFiles(0, kInf, "QZ_COLOR", platform::kEnvironmentNtX86));
    ASSERT_EQ(boxes_.shown.size(), 2u);
    EXPECT_EQ(boxes_.shown[0].style, MB_ICONERROR);
    EXPECT_EQ(boxes_.shown[0].caption, platform::Utf8ToCp932(c.caption));
    EXPECT_EQ(boxes_.shown[1].text, platform::Utf8ToCp932(c.lineText));
    EXPECT_EQ(boxes_.shown[1].caption, platform::Utf8ToCp932(c.caption));
    EXPECT_EQ(boxes_.shown[1].style, MB_OK);
  }
}

// An installation in English installs what it installs in Japanese: the same queue, default
// printer entry and driver files.
TEST_F(Make32PrinterUITest, TheSameInstallationInBothLanguages) {
  // Each language gets its own root and disk. state gathers the default entry, the queues and the
  // content of each driver file, and the two results must be identical.
  std::vector<std::string> told;
  for (const platform::Language language :
       {platform::Language::kJapanese, platform::Language::kEnglish}) {
    testsupport::ScopedLanguage speaking(language);
    TempRoot root;
    for (const char* file : {"QZDRV.DLL", "QZUI.DLL", "QZHELP.HLP", "QZCOLOR.PPD", "KVLMON.DLL",
                             "OTHER.DLL", "QZ_LITE"}) {
      testsupport::WriteFile(root.File(std::string("DISK/") + file), file);
    }
    testsupport::WriteFile(root.File("DISK/ORVQZ.INF"), fixture_);
    ASSERT_EQ(Install(0), 1);
    std::string state = testsupport::DefaultPrinterEntry() + "\n";
    for (const auto& printer : testsupport::InstalledPrinters()) {
      state += printer.printerName + "," + printer.driverName + "," + printer.portName + "\n";
    }
    for (const char* file : {"QZDRV.DLL", "QZUI.DLL", "QZHELP.HLP", "QZCOLOR.PPD"}) {
      state += ReadFile(root.File(std::string(kNtDrivers) + file)) + "\n";
    }
    told.push_back(state);
  }
  EXPECT_NE(told[0].find("ORVELLA Color Lumetra QZ,WinPrint,LPT1:"), std::string::npos) << told[0];
  EXPECT_EQ(told[1], told[0]);
}

}  // namespace
