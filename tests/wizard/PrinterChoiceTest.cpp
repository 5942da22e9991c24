// The printer page's lists and choice on the embedded spooler.
#include "wizard/core/PrinterChoice.h"

#include <gtest/gtest.h>

#include "classlib/TApplication.h"
#include "classlib/TPrinter.h"
#include "platform/CodePage.h"
#include "platform/System.h"
#include "platform/spooler/Spooler.h"
#include "tests/support/ScriptedMessageBoxes.h"
#include "tests/support/TempRoot.h"
#include "tests/support/TestPrinters.h"
#include "wizard/core/WizardStrings.h"

using namespace wizard;

namespace {

using platform::Utf8ToCp932;
using testsupport::InstallTestPrinter;
using Strings = std::vector<std::string>;

const std::string kTitle = Utf8ToCp932("ORVELLA Color Lumetra QZ色ズレ調整");

class PrinterChoiceTest : public ::testing::Test {
 protected:
  // Each test starts with this title, which the message boxes are expected to carry as their
  // caption (see the caption check in NoPrinterAtAllShowsMessage771).
  void SetUp() override { Application().Title = kTitle; }
  // Puts the shared string table back after each test, because tests here remove or replace
  // entries in it; entries 513 and 514 are the two driver names that OnlyTheSecondGroupGivesModel1
  // expects to give model selector 1.
  void TearDown() override {
    // OnlyTheSecondGroupGivesModel1 adds 257 as a first-group driver name, so it is removed again
    // here.
    WizardStrings().Remove(257);
    WizardStrings().Replace(513, "ORVELLA Color Lumetra QZ");
    WizardStrings().Replace(514, "Color Lumetra QZ");
    WizardStrings().Replace(
        kStringNoPrinterDriver,
        Utf8ToCp932("調整を行う前にプリンタドライバをインストールしてください。"));
  }
  // The default printer, and the current printer as at the program's start.
  void MakeDefault(const std::string& name) {
    ASSERT_TRUE(platform::spooler().SetDefaultPrinter(name));
    // Refresh re-reads the spooler's list so the new default is seen; index -1 then makes that
    // default the current printer.
    Printer().Refresh();
    Printer().SetPrinterIndex(-1);
  }

  // Each test gets a fresh root, so printers installed by one test are gone for the next.
  testsupport::TempRoot root_;
  testsupport::ScriptedMessageBoxes boxes_;
  // Declared after boxes_, so it is destroyed first and never routes a box to a destroyed script.
  platform::ScopedServiceReplacement<TMessageBoxHost> boxesInPlace_{MessageBoxHostSlot(), boxes_};
};

// Acceptance ignores case ("color LUMETRA qz" is accepted), and each offered entry reads "<name>,
// on <ports>" with the port list copied as it stands.
TEST_F(PrinterChoiceTest, OnlyAcceptedDriversUnlessAllAreShown) {
  ASSERT_TRUE(InstallTestPrinter("Other", "Some Driver", "LPT2:"));
  ASSERT_TRUE(InstallTestPrinter("Lumetra", "color LUMETRA qz", "LPT1:,COM1:"));
  MakeDefault("Lumetra");

  const PrinterLists accepted = ListPrinters(false);
  EXPECT_EQ(accepted.allPrinters, Strings({"Other", "Lumetra"}));
  // allSelected indexes allPrinters; offeredSelected indexes the shorter offered list, so Lumetra
  // is 1 in the one and 0 in the other.
  EXPECT_EQ(accepted.allSelected, 1);
  EXPECT_EQ(accepted.offered, Strings({"Lumetra, on LPT1:,COM1:"}));
  EXPECT_EQ(accepted.offeredSelected, 0);

  const PrinterLists all = ListPrinters(true);
  EXPECT_EQ(all.offered, Strings({"Other, on LPT2:", "Lumetra, on LPT1:,COM1:"}));
  // With every printer offered, the selection follows Lumetra to index 1.
  EXPECT_EQ(all.offeredSelected, 1);
  EXPECT_FALSE(all.noPrinter);
  EXPECT_TRUE(boxes_.shown.empty());
}

TEST_F(PrinterChoiceTest, TheDefaultPrinterNotOfferedSelectsNothing) {
  ASSERT_TRUE(InstallTestPrinter("Lumetra", "ORVELLA Color Lumetra QZ"));
  ASSERT_TRUE(InstallTestPrinter("Other", "Some Driver", "LPT2:"));
  // The current printer is not offered, so offeredSelected is -1 while allSelected still finds it
  // at 1 in allPrinters.
  MakeDefault("Other");
  const PrinterLists lists = ListPrinters(false);
  // No port was given at install, and the entry shows LPT1:.
  EXPECT_EQ(lists.offered, Strings({"Lumetra, on LPT1:"}));
  EXPECT_EQ(lists.offeredSelected, -1);
  EXPECT_EQ(lists.allSelected, 1);
}

TEST_F(PrinterChoiceTest, APrinterThatCannotBeOpenedIsSkippedAndTheSelectionFollows) {
  // "Dept.A" enters the hidden list as "Dept", which names no printer.
  ASSERT_TRUE(InstallTestPrinter("Dept.A", "ORVELLA Color Lumetra QZ", "LPT3:"));
  ASSERT_TRUE(InstallTestPrinter("Other", "Some Driver", "LPT2:"));
  ASSERT_TRUE(InstallTestPrinter("Lumetra", "ORVELLA Color Lumetra QZ"));
  MakeDefault("Lumetra");
  for (bool showAll : {false, true}) {
    const PrinterLists lists = ListPrinters(showAll);
    // Dept keeps its place in allPrinters in both modes but is left out of offered, and the
    // selection is still found by the current printer's own entry.
    EXPECT_EQ(lists.allPrinters, Strings({"Dept", "Other", "Lumetra"}));
    EXPECT_EQ(lists.offered, showAll ? Strings({"Other, on LPT2:", "Lumetra, on LPT1:"})
                                     : Strings({"Lumetra, on LPT1:"}));
    // Here offeredSelected is 0 when only accepted drivers are shown and 1 when all are.
    EXPECT_EQ(lists.offered[lists.offeredSelected], "Lumetra, on LPT1:");
  }
}

TEST_F(PrinterChoiceTest, PrinterInformationTooLargeIsSkipped) {
  ASSERT_TRUE(InstallTestPrinter("Big", "ORVELLA Color Lumetra QZ"));
  ASSERT_TRUE(InstallTestPrinter("Small", "ORVELLA Color Lumetra QZ", "LPT2:"));
  platform::PrinterHandle handle = 0;
  platform::PrinterDefaults admin;
  admin.desiredAccess = platform::kPrinterAllAccess;
  // Full access is needed to change the printer's record with SetPrinter.
  ASSERT_TRUE(platform::spooler().OpenPrinter("Big", &handle, &admin));
  platform::PrinterInfo2 info = testsupport::InstalledPrinters()[0];
  info.comment.assign(kPrinterInfoBufferSize, 'c');  // the whole record no longer fits
  ASSERT_TRUE(platform::spooler().SetPrinter(handle, info));
  platform::spooler().ClosePrinter(handle);

  // Big is dropped even with every printer shown, because its record no longer fits the buffer.
  EXPECT_EQ(ListPrinters(true).offered, Strings({"Small, on LPT2:"}));
}

TEST_F(PrinterChoiceTest, NoPrinterAtAllShowsMessage771) {
  // The test runs once with string kStringNoPrinterDriver and once without it; without it the
  // fallback text is "Printer not found.".
  for (bool stringPresent : {true, false}) {
    if (!stringPresent) WizardStrings().Remove(kStringNoPrinterDriver);
    testsupport::ScriptedMessageBoxes boxes;
    // This local replacement takes over from the fixture's for the loop iteration, so each pass
    // counts its own boxes from zero.
    platform::ScopedServiceReplacement boxesInPlace(MessageBoxHostSlot(), boxes);
    const PrinterLists lists = ListPrinters(false);
    EXPECT_TRUE(lists.noPrinter);
    EXPECT_TRUE(lists.allPrinters.empty());
    EXPECT_TRUE(lists.offered.empty());
    EXPECT_TRUE(boxes.shown.empty());  // the page shows it (over the first page shown)
    // The owner given here is passed on to the box as it stands: 5 in, 5 out.
    ShowNoPrinterMessage(5);
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].text,
              stringPresent
                  ? Utf8ToCp932("調整を行う前にプリンタドライバをインストールしてください。")
                  : "Printer not found.");
    EXPECT_EQ(boxes.shown[0].caption, kTitle);
    EXPECT_EQ(boxes.shown[0].style, MB_OK | MB_ICONINFORMATION);
    EXPECT_EQ(boxes.shown[0].owner, 5u);
  }
}

TEST_F(PrinterChoiceTest, PrintersButNoneAcceptedShowNothing) {
  ASSERT_TRUE(InstallTestPrinter("Other", "Some Driver"));
  MakeDefault("Other");
  const PrinterLists lists = ListPrinters(false);
  EXPECT_TRUE(lists.offered.empty());
  // noPrinter is only set when there is no printer at all; printers whose drivers are all refused
  // leave it false and offered empty.
  EXPECT_FALSE(lists.noPrinter);
  EXPECT_TRUE(boxes_.shown.empty());
  ShowSelectPrinterMessage(9);
  ASSERT_EQ(boxes_.shown.size(), 1u);
  EXPECT_EQ(boxes_.shown[0].text, Utf8ToCp932("調整を行うプリンタを選択してください。"));
  EXPECT_EQ(boxes_.shown[0].style, MB_OK | MB_ICONINFORMATION);
}

TEST_F(PrinterChoiceTest, Windows95EntriesAreCutAtTheirPoint) {
  // Version 4.10 makes the classlib list entries read "name. port", as the next line checks;
  // ListPrinters keeps only the part before the point.
  root_.SetVersion(platform::kPlatformWindows, 4, 10);
  ASSERT_TRUE(InstallTestPrinter("Lumetra", "ORVELLA Color Lumetra QZ"));
  MakeDefault("Lumetra");
  ASSERT_EQ(Printer().Printers().Strings(0), "Lumetra. LPT1:");
  const PrinterLists lists = ListPrinters(false);
  EXPECT_EQ(lists.allPrinters, Strings({"Lumetra"}));
  EXPECT_EQ(lists.offered, Strings({"Lumetra, on LPT1:"}));
  EXPECT_EQ(lists.offeredSelected, 0);
}

// FindChosenPrinter cuts the text at its first "," and looks for that part exactly, case included,
// in the given list. "A,B, on LPT1:" is cut to "A", which is not listed, so it gives -1; text
// without a comma, like "Other", is matched whole.
TEST_F(PrinterChoiceTest, TheChosenEntryNamesItsPrinterExactly) {
  const Strings all = {"Other", "Lumetra", "A,B", "lumetra"};
  const std::pair<const char*, int> cases[] = {
      {"Lumetra, on LPT1:", 1},
      {"lumetra, on LPT1:", 3},
      {"LUMETRA, on LPT1:", -1},
      {"", -1},
      {"A,B, on LPT1:", -1},  // cut at the first ","
      {"Other", 0},
  };
  for (const auto& [text, index] : cases) EXPECT_EQ(FindChosenPrinter(text, all), index) << text;
}

// A printer named on its own, as the command line names it: the entry a person would pick, and
// what picking it does.
TEST_F(PrinterChoiceTest, TheOfferedEntryOfANameAndPickingIt) {
  // Dept.A is listed as Dept, which opens nothing, so neither name has an offered entry. Other has
  // an entry only when all printers are offered, since its driver is not accepted.
  ASSERT_TRUE(InstallTestPrinter("Other", "Some Driver", "LPT2:"));
  ASSERT_TRUE(InstallTestPrinter("Lumetra", "ORVELLA Color Lumetra QZ", "LPT1:"));
  ASSERT_TRUE(InstallTestPrinter("Dept.A", "ORVELLA Color Lumetra QZ", "LPT3:"));
  MakeDefault("Other");
  const PrinterLists accepted = ListPrinters(false);
  const PrinterLists all = ListPrinters(true);
  const struct {
    const char* name;
    int accepted;
    int all;
  } cases[] = {
      {"Lumetra", 0, 1},
      {"Other", -1, 0},
      {"Dept.A", -1, -1},
      {"Dept", -1, -1},
      {"lumetra", -1, -1},  // names match exactly
      {"Lumetra, on LPT1:", -1, -1},
      {"", -1, -1},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(OfferedEntryOf(accepted, c.name), c.accepted) << c.name;
    EXPECT_EQ(OfferedEntryOf(all, c.name), c.all) << c.name;
  }

  // ChooseOfferedPrinter returns the chosen printer's index in allPrinters and makes it the
  // current printer.
  EXPECT_EQ(ChooseOfferedPrinter(all.offered[1], all.allPrinters), 1);
  EXPECT_EQ(Printer().DeviceName(), "Lumetra");
  EXPECT_EQ(ChooseOfferedPrinter(all.offered[0], all.allPrinters), 0);
  EXPECT_EQ(Printer().DeviceName(), "Other");
  // An entry that names no printer changes nothing.
  EXPECT_EQ(ChooseOfferedPrinter("Dept.A, on LPT3:", all.allPrinters), std::nullopt);
  EXPECT_EQ(Printer().DeviceName(), "Other");
}

TEST_F(PrinterChoiceTest, OnlyTheSecondGroupGivesModel1) {
  // Naming a driver in entry 257 makes it a first-group driver: accepted, but with model selector
  // 0. Matching ignores case but needs the whole name, so "Color Lumetra" is refused.
  WizardStrings().Replace(257, "First Group Driver");
  const struct {
    const char* driver;
    bool accepted;
    int model;
  } cases[] = {
      {"ORVELLA Color Lumetra QZ", true, 1},
      {"orvella color lumetra qz", true, 1},
      {"Color Lumetra QZ", true, 1},
      {"FIRST GROUP driver", true, 0},
      {"Some Driver", false, 0},
      {"Color Lumetra", false, 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(IsAcceptedDriver(c.driver), c.accepted) << c.driver;
    // A root made inside the loop empties the spooler for each case, so the one printer "P" can be
    // installed again with the next driver.
    testsupport::TempRoot root;
    ASSERT_TRUE(InstallTestPrinter("P", c.driver));
    MakeDefault("P");
    EXPECT_EQ(ModelSelectorOfCurrentPrinter(), c.model) << c.driver;
  }
  // An empty id accepts nothing, not even an empty name.
  EXPECT_FALSE(IsAcceptedDriver(""));
}

TEST_F(PrinterChoiceTest, AnUnreadableCurrentPrinterGivesModel0) {
  ASSERT_TRUE(InstallTestPrinter("Lumetra", "ORVELLA Color Lumetra QZ"));
  MakeDefault("Lumetra");
  ASSERT_EQ(ModelSelectorOfCurrentPrinter(), 1);
  platform::PrinterHandle handle = 0;
  platform::PrinterDefaults admin;
  admin.desiredAccess = platform::kPrinterAllAccess;
  ASSERT_TRUE(platform::spooler().OpenPrinter("Lumetra", &handle, &admin));
  // Deleting the printer needs the full-access handle; the current printer's name is then left
  // pointing at a queue that no longer exists.
  ASSERT_TRUE(platform::spooler().DeletePrinter(handle));
  platform::spooler().ClosePrinter(handle);
  EXPECT_EQ(ModelSelectorOfCurrentPrinter(), 0);  // the printer object still names it
}

}  // namespace
