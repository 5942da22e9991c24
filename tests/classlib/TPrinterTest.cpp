// The process-wide printer object over the embedded spooler.
#include "classlib/TPrinter.h"

#include <gtest/gtest.h>

#include "platform/Profile.h"
#include "platform/System.h"
#include "tests/platform/spooler/SpoolerFixture.h"

namespace {

using namespace platform;

class TPrinterTest : public spoolertest::SpoolerTest {
 protected:
  // The default printer is the device entry of the windows section in the system profile, written
  // as name,driver,port.
  void SetDefault(const std::string& entry) {
    profile().WriteString("windows", "device", entry, kSystemProfile);
  }
  std::vector<std::string> Entries(TPrinter& printer) { return printer.Printers().Items(); }
};

TEST_F(TPrinterTest, ListsPrintersInSpoolerOrderWithTheDefaultCurrent) {
  InstallPrinter("Zulu");
  InstallPrinter("Alpha", "LPT2:");
  InstallPrinter("Mike");
  // The default is matched regardless of case: "alpha" makes Alpha, at index 1, the current
  // printer.
  SetDefault("alpha,WinPrint,LPT2:");
  TPrinter printer;
  EXPECT_EQ(Entries(printer), (std::vector<std::string>{"Zulu", "Alpha", "Mike"}));
  EXPECT_EQ(printer.PrinterIndex(), 1);
  EXPECT_EQ(printer.DeviceName(), "Alpha");

  printer.SetPrinterIndex(2);
  EXPECT_EQ(printer.DeviceName(), "Mike");
  printer.SetPrinterIndex(3);  // outside the list: no change
  EXPECT_EQ(printer.PrinterIndex(), 2);
  printer.SetPrinterIndex(-1);  // the default printer
  EXPECT_EQ(printer.PrinterIndex(), 1);
}

TEST_F(TPrinterTest, WithoutDefaultPrinterTheIndexIsMinusOne) {
  TPrinter none;
  EXPECT_EQ(none.Printers().Count(), 0);
  // With no printer installed the list is empty and no printer is current.
  EXPECT_EQ(none.PrinterIndex(), -1);
  EXPECT_EQ(none.DeviceName(), "");

  InstallPrinter("Office");
  SetDefault("Removed Printer,WinPrint,LPT1:");  // names no installed printer
  TPrinter printer;
  EXPECT_EQ(printer.Printers().Count(), 1);
  // A default that names no installed printer leaves the index at -1, even though the list has a
  // printer.
  EXPECT_EQ(printer.PrinterIndex(), -1);
}

TEST_F(TPrinterTest, Windows9xEntriesCarryThePort) {
  // Under version 4.10 of kPlatformWindows the entries read "name. port", while DeviceName still
  // gives the bare name.
  root_.SetVersion(kPlatformWindows, 4, 10);
  InstallPrinter("Office", "LPT1:");
  InstallPrinter("Lab", "COM2:");
  SetDefault("Lab,WinPrint,COM2:");
  TPrinter printer;
  EXPECT_EQ(Entries(printer), (std::vector<std::string>{"Office. LPT1:", "Lab. COM2:"}));
  EXPECT_EQ(printer.DeviceName(), "Lab");
}

TEST_F(TPrinterTest, RefreshKeepsTheCurrentPrinterByName) {
  InstallPrinter("Zulu");
  InstallPrinter("Mike");
  SetDefault("Zulu,WinPrint,LPT1:");
  TPrinter printer;
  printer.SetPrinterIndex(1);
  ASSERT_EQ(printer.DeviceName(), "Mike");

  // Zulu goes, a new printer comes: Mike is still current, at its new index.
  PrinterHandle handle = 0;
  // The printer is opened with all access so it can be deleted; the handle is closed after
  // DeletePrinter.
  PrinterDefaults all{std::nullopt, std::nullopt, kPrinterAllAccess};
  ASSERT_TRUE(spooler().OpenPrinter("Zulu", &handle, &all));
  ASSERT_TRUE(spooler().DeletePrinter(handle));
  spooler().ClosePrinter(handle);
  InstallPrinter("Echo");
  printer.Refresh();
  EXPECT_EQ(Entries(printer), (std::vector<std::string>{"Mike", "Echo"}));
  // Refresh rebuilds the list in spooler order and finds Mike again by name, now at index 0
  // instead of 1.
  EXPECT_EQ(printer.PrinterIndex(), 0);
  EXPECT_EQ(printer.DeviceName(), "Mike");

  // When the current printer has gone, the default printer becomes current.
  SetDefault("Echo,WinPrint,LPT1:");
  ASSERT_TRUE(spooler().OpenPrinter("Mike", &handle, &all));
  ASSERT_TRUE(spooler().DeletePrinter(handle));
  spooler().ClosePrinter(handle);
  printer.Refresh();
  EXPECT_EQ(printer.DeviceName(), "Echo");
}

// Printer() returns the same object on every call.
TEST_F(TPrinterTest, ProcessWideInstance) { EXPECT_EQ(&Printer(), &Printer()); }

}  // namespace
