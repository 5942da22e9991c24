// Printers of the embedded spooler: adding, listing, opening, reading and changing them, the
// default printer, and the buffer sizes the original's callers rely on.
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "platform/ErrorCodes.h"
#include "platform/LastError.h"
#include "platform/Profile.h"
#include "platform/System.h"
#include "platform/spooler/Spooler.h"
#include "tests/platform/spooler/SpoolerFixture.h"

namespace spoolertest {
namespace {

using namespace platform;

// The first call with a zero-size buffer only learns the required size; the second passes that
// size and must succeed.
std::vector<std::string> EnumeratedNames() {
  std::vector<PrinterInfo5> printers;
  uint32_t needed = 0;
  spooler().EnumPrinters(kPrinterEnumLocal, 0, &needed, &printers);
  EXPECT_TRUE(spooler().EnumPrinters(kPrinterEnumLocal, needed, &needed, &printers));
  std::vector<std::string> names;
  for (const PrinterInfo5& printer : printers) names.push_back(printer.printerName);
  return names;
}

using PrinterTest = SpoolerTest;

TEST_F(PrinterTest, AddedPrintersAreListedInTheOrderAddedWithTheirFacts) {
  InstallDriver();
  PrinterInfo2 info = PrinterDescription("Zulu", "LPT2:");
  info.comment = "first\r\nsecond";
  // This text must come back byte for byte; the existing comment says why its 0x5C trail byte
  // matters.
  info.location = "2F \x83\x5C\x83\x74\x83\x67";  // double-byte text with a 0x5C trail byte
  info.attributes = kPrinterAttributeEnableBidi;
  const PrinterHandle handle = spooler().AddPrinter(info);
  ASSERT_NE(handle, 0u);
  spooler().ClosePrinter(handle);
  InstallPrinter("Alpha", "COM1:");
  InstallPrinter("Mike");

  EXPECT_EQ(EnumeratedNames(), (std::vector<std::string>{"Zulu", "Alpha", "Mike"}));
  std::vector<PrinterInfo2> printers;
  uint32_t needed = 0;
  // A 65536-byte buffer is large enough for the three records; including connections adds no
  // printers here.
  ASSERT_TRUE(spooler().EnumPrinters(kPrinterEnumLocal | kPrinterEnumConnections, 65536, &needed,
                                     &printers));
  ASSERT_EQ(printers.size(), 3u);
  const PrinterInfo2& zulu = printers[0];
  EXPECT_EQ(zulu.driverName, kDriver);
  EXPECT_EQ(zulu.portName, "LPT2:");
  EXPECT_EQ(zulu.comment, "first\r\nsecond");
  EXPECT_EQ(zulu.location, info.location);
  EXPECT_EQ(zulu.printProcessor, "WinPrint");
  EXPECT_EQ(zulu.dataType, "RAW");
  EXPECT_EQ(zulu.priority, 1u);
  EXPECT_EQ(zulu.devMode, std::vector<uint8_t>(kDevModeSize, 0));
  // The spooler adds the local attribute to the bits given, and it fills the device mode, print
  // processor, data type and priority with defaults when they are not given.
  EXPECT_EQ(zulu.attributes, kPrinterAttributeEnableBidi | kPrinterAttributeLocal);
  EXPECT_EQ(printers[1].portName, "COM1:");
}

TEST_F(PrinterTest, AddPrinterRefusesWhatTheOriginalRefuses) {
  InstallPrinter("Office");
  struct Case {
    const char* what;
    void (*change)(PrinterInfo2&);
    uint32_t error;
  } cases[] = {
      {"same name in other case", [](PrinterInfo2& p) { p.printerName = "OFFICE"; }, 1802},
      {"unknown driver", [](PrinterInfo2& p) { p.driverName = "No Such Driver"; }, 1797},
      {"unknown port", [](PrinterInfo2& p) { p.portName = "LPT9:"; }, 1796},
      {"one of several ports unknown", [](PrinterInfo2& p) { p.portName = "LPT1:,NUL:"; }, 1796},
      {"no port", [](PrinterInfo2& p) { p.portName = ""; }, 1796},
      {"other print processor", [](PrinterInfo2& p) { p.printProcessor = "LumProc"; }, 1798},
      {"unknown data type", [](PrinterInfo2& p) { p.dataType = "NO SUCH TYPE"; }, 1804},
      {"empty name", [](PrinterInfo2& p) { p.printerName = ""; }, 1801},
      {"comma in the name", [](PrinterInfo2& p) { p.printerName = "A,B"; }, 1801},
      // It could never be the default printer: the entry is one line of WIN.INI.
      {"line feed in the name", [](PrinterInfo2& p) { p.printerName = "A\nB"; }, 1801},
      {"carriage return in the name", [](PrinterInfo2& p) { p.printerName = "A\rB"; }, 1801},
  };
  // Each case changes one field of an otherwise valid description; the last error is cleared
  // first, so a stale code cannot match the expected one.
  for (const Case& c : cases) {
    PrinterInfo2 info = PrinterDescription("Second");
    c.change(info);
    SetLastError(0);
    EXPECT_EQ(spooler().AddPrinter(info), 0u) << c.what;
    EXPECT_EQ(GetLastError(), c.error) << c.what;
  }
  // None of the refused descriptions may leave a printer behind.
  EXPECT_EQ(EnumeratedNames(), std::vector<std::string>{"Office"});
}

TEST_F(PrinterTest, KnownPortsAreTheDefaultsAndThoseSystemIniMaps) {
  InstallDriver();
  // Default port names are accepted in any case, including FILE:.
  for (const char* port : {"LPT1:", "lpt3:", "COM4:", "FILE:"}) {
    const PrinterHandle handle = spooler().AddPrinter(PrinterDescription(port, port));
    EXPECT_NE(handle, 0u) << port;
    spooler().ClosePrinter(handle);
  }
  // USB001 is unknown until it is mapped, after which the same description is accepted.
  EXPECT_EQ(spooler().AddPrinter(PrinterDescription("usb", "USB001")), 0u);
  MapPort("USB001", "/dev/null");
  const PrinterHandle handle = spooler().AddPrinter(PrinterDescription("usb", "USB001"));
  EXPECT_NE(handle, 0u) << GetLastError();
  spooler().ClosePrinter(handle);
}

TEST_F(PrinterTest, PrintersNeedADriverOfTheRunningSystemsEnvironment) {
  // Running as Windows 4.10 makes a driver registered only for the NT environment unusable, so the
  // printer is refused with unknown-printer-driver.
  root_.SetVersion(kPlatformWindows, 4, 10);
  PlaceDriverFiles({"A.DRV", "A.DAT", "A.CFG"});
  DriverInfo3 nt;
  nt.name = "NT only";
  nt.environment = kEnvironmentNtX86;
  nt.driverPath = "A.DRV";
  nt.dataFile = "A.DAT";
  nt.configFile = "A.CFG";
  for (const char* name : {"A.DRV", "A.DAT", "A.CFG"}) {
    testsupport::WriteFile(root_.File(std::string(kNtDriverFolder) + "/" + name), "x");
  }
  ASSERT_TRUE(spooler().AddPrinterDriver(2, nt)) << GetLastError();
  PrinterInfo2 info = PrinterDescription("P");
  info.driverName = "NT only";
  EXPECT_EQ(spooler().AddPrinter(info), 0u);
  EXPECT_EQ(GetLastError(), kErrorUnknownPrinterDriver);

  DriverInfo3 win4 = nt;
  // An empty environment registers the driver for the running system, and then the same printer
  // description is accepted.
  win4.environment.clear();  // the running system's
  ASSERT_TRUE(spooler().AddPrinterDriver(2, win4)) << GetLastError();
  EXPECT_NE(spooler().AddPrinter(info), 0u) << GetLastError();
}

TEST_F(PrinterTest, OpenMatchesNamesWithoutCaseAndChecksTheDefaults) {
  InstallPrinter("Office Printer");
  PrinterHandle handle = 0;
  EXPECT_FALSE(spooler().OpenPrinter("Nowhere", &handle));
  EXPECT_EQ(GetLastError(), kErrorInvalidPrinterName);
  // A failed open leaves the handle at 0.
  EXPECT_EQ(handle, 0u);
  EXPECT_FALSE(spooler().OpenPrinter("", &handle));
  EXPECT_EQ(GetLastError(), kErrorInvalidPrinterName);

  PrinterDefaults emf{"NT EMF 1.008", std::nullopt, 0};
  EXPECT_FALSE(spooler().OpenPrinter("Office Printer", &handle, &emf));
  // Open defaults with a data type other than RAW are refused just as StartDocPrinter refuses
  // them.
  EXPECT_EQ(GetLastError(), kErrorInvalidDatatype);

  PrinterDefaults raw{"RAW", std::nullopt, kPrinterAllAccess};
  ASSERT_TRUE(spooler().OpenPrinter("OFFICE PRINTER", &handle, &raw));
  PrinterInfo5 info;
  uint32_t needed = 0;
  ASSERT_TRUE(spooler().GetPrinter(handle, 1000, &needed, &info));
  // Names are matched without regard to case, but the printer keeps the name as it was added.
  EXPECT_EQ(info.printerName, "Office Printer");
  EXPECT_TRUE(spooler().ClosePrinter(handle));
  // A handle can be closed only once; the second close fails with invalid-handle.
  EXPECT_FALSE(spooler().ClosePrinter(handle));
  EXPECT_EQ(GetLastError(), kErrorInvalidHandle);
}

TEST_F(PrinterTest, BufferSizesFollowTheOriginalLayout) {
  InstallPrinter("Office", "LPT1:");  // 7 + 6 bytes of text with terminators
  std::vector<PrinterInfo5> level5;
  uint32_t needed = 0;
  EXPECT_FALSE(spooler().EnumPrinters(kPrinterEnumLocal, 20, &needed, &level5));
  EXPECT_EQ(GetLastError(), kErrorInsufficientBuffer);
  // The level-5 record needs 20 fixed bytes plus "Office" and "LPT1:" with terminators (7 + 6), 33
  // in all; on failure the output vector stays empty.
  EXPECT_EQ(needed, 20u + 7 + 6);
  EXPECT_TRUE(level5.empty());
  EXPECT_TRUE(spooler().EnumPrinters(kPrinterEnumLocal, needed, &needed, &level5));
  EXPECT_EQ(level5.size(), 1u);

  // Level 2: 84 fixed bytes; "Office", "", "LPT1:", the driver, "", "", "", "WinPrint", "RAW",
  // "" with terminators; 156 bytes of device mode.
  const uint32_t level2 =
      84 + 7 + 1 + 6 + (std::string(kDriver).size() + 1) + 1 + 1 + 1 + 9 + 4 + 1 + 156;
  // Without kDriver, the sum is 271 bytes, so level2 is 272 plus the length of the driver name;
  // the test checks that one byte less fails and the exact size succeeds.
  const PrinterHandle handle = Open("Office");
  PrinterInfo2 info;
  EXPECT_FALSE(spooler().GetPrinter(handle, 0, &needed, &info));
  EXPECT_EQ(GetLastError(), kErrorInsufficientBuffer);
  EXPECT_EQ(needed, level2);
  EXPECT_FALSE(spooler().GetPrinter(handle, level2 - 1, &needed, &info));
  EXPECT_TRUE(spooler().GetPrinter(handle, level2, &needed, &info));
  EXPECT_EQ(info.printerName, "Office");
  spooler().ClosePrinter(handle);
}

TEST_F(PrinterTest, NoPrintersEnumerateAsNone) {
  std::vector<PrinterInfo5> printers;
  uint32_t needed = 99;
  // With no printers the call succeeds and sets needed to 0; the preset 99 shows the value is
  // written, not left as it was.
  EXPECT_TRUE(spooler().EnumPrinters(kPrinterEnumLocal, 20, &needed, &printers));
  EXPECT_EQ(needed, 0u);
  EXPECT_TRUE(printers.empty());
}

TEST_F(PrinterTest, SetPrinterChangesAttributesAndDeviceModeWithAdministrationAccess) {
  InstallPrinter("Office");
  PrinterHandle handle = Open("Office");
  PrinterInfo2 info;
  uint32_t needed = 0;
  ASSERT_TRUE(spooler().GetPrinter(handle, 65535, &needed, &info));
  info.attributes |= kPrinterAttributeEnableBidi;
  info.devMode = {1, 2, 3};
  // The default open access is not enough to change a printer: SetPrinter fails with access
  // denied.
  EXPECT_FALSE(spooler().SetPrinter(handle, info));
  EXPECT_EQ(GetLastError(), kErrorAccessDenied);
  spooler().ClosePrinter(handle);

  PrinterDefaults all{"RAW", std::nullopt, kPrinterAllAccess};
  ASSERT_TRUE(spooler().OpenPrinter("Office", &handle, &all));
  info.printerName = "Renamed";  // the name stays
  EXPECT_TRUE(spooler().SetPrinter(handle, info)) << GetLastError();
  PrinterInfo2 read;
  ASSERT_TRUE(spooler().GetPrinter(handle, 65535, &needed, &read));
  // SetPrinter ignores a changed name, but stores the attributes and the device mode exactly as
  // given, here only 3 bytes.
  EXPECT_EQ(read.printerName, "Office");
  EXPECT_EQ(read.attributes & kPrinterAttributeEnableBidi, kPrinterAttributeEnableBidi);
  EXPECT_EQ(read.devMode, (std::vector<uint8_t>{1, 2, 3}));

  info.portName = "LPT7:";
  EXPECT_FALSE(spooler().SetPrinter(handle, info));
  // The port is checked against known ports as in AddPrinter, so an unknown port fails the whole
  // call.
  EXPECT_EQ(GetLastError(), kErrorUnknownPort);
  spooler().ClosePrinter(handle);
}

TEST_F(PrinterTest, DefaultPrinterIsTheFirstFieldOfTheWinIniEntry) {
  InstallPrinter("Office");
  InstallPrinter("Lab", "LPT2:");
  std::string name;
  // With no device entry in WIN.INI there is no default printer, and the call fails with
  // file-not-found.
  EXPECT_FALSE(spooler().GetDefaultPrinter(&name));
  EXPECT_EQ(GetLastError(), kErrorFileNotFound);

  profile().WriteString("windows", "device", "lab,WinPrint,LPT2:", kSystemProfile);
  ASSERT_TRUE(spooler().GetDefaultPrinter(&name));
  // The first field is returned as it stands in the entry, in its own case, while enumeration
  // below reports the stored name with the default attribute set.
  EXPECT_EQ(name, "lab");
  std::vector<PrinterInfo2> printers;
  uint32_t needed = 0;
  ASSERT_TRUE(spooler().EnumPrinters(kPrinterEnumDefault, 65536, &needed, &printers));
  ASSERT_EQ(printers.size(), 1u);
  EXPECT_EQ(printers[0].printerName, "Lab");
  EXPECT_NE(printers[0].attributes & kPrinterAttributeDefault, 0u);

  EXPECT_TRUE(spooler().SetDefaultPrinter("OFFICE"));
  // SetDefaultPrinter finds the printer without regard to case, then writes its stored name,
  // WinPrint and its port as the entry.
  EXPECT_EQ(profile().GetString("windows", "device", "", 256, kSystemProfile),
            "Office,WinPrint,LPT1:");
  EXPECT_FALSE(spooler().SetDefaultPrinter("Gone"));
  EXPECT_EQ(GetLastError(), kErrorInvalidPrinterName);
}

TEST_F(PrinterTest, DeletingTheDefaultPrinterRemovesTheEntry) {
  InstallPrinter("Office");
  InstallPrinter("Lab");
  ASSERT_TRUE(spooler().SetDefaultPrinter("Office"));
  PrinterHandle handle = Open("Office");
  // Deleting requires all-access; a handle opened with the default access is refused.
  EXPECT_FALSE(spooler().DeletePrinter(handle));
  EXPECT_EQ(GetLastError(), kErrorAccessDenied);
  spooler().ClosePrinter(handle);

  PrinterDefaults all{std::nullopt, std::nullopt, kPrinterAllAccess};
  ASSERT_TRUE(spooler().OpenPrinter("Office", &handle, &all));
  EXPECT_TRUE(spooler().DeletePrinter(handle));
  PrinterInfo2 info;
  uint32_t needed = 0;
  EXPECT_FALSE(spooler().GetPrinter(handle, 65535, &needed, &info));
  // The handle outlives its printer: calls through it fail with invalid-printer-name, but
  // ClosePrinter on it still works.
  EXPECT_EQ(GetLastError(), kErrorInvalidPrinterName);
  spooler().ClosePrinter(handle);
  EXPECT_EQ(EnumeratedNames(), std::vector<std::string>{"Lab"});
  std::string name;
  // Deleting the default printer also removes the WIN.INI entry, so no default remains.
  EXPECT_FALSE(spooler().GetDefaultPrinter(&name));
}

TEST_F(PrinterTest, TwoProcessesAddingPrintersAtOnceLoseNone) {
  InstallDriver();
  constexpr int kEach = 15;
  pid_t children[2];
  for (int child = 0; child < 2; ++child) {
    children[child] = ::fork();
    ASSERT_GE(children[child], 0);
    // Each child adds its own 15 uniquely named printers and exits with the number of failures,
    // via _exit so that exit handlers and stdio buffers inherited from the test process are not
    // run or flushed twice.
    if (children[child] == 0) {
      int failures = 0;
      for (int i = 0; i < kEach; ++i) {
        const std::string name = "P" + std::to_string(child) + "-" + std::to_string(i);
        const PrinterHandle handle = spooler().AddPrinter(PrinterDescription(name));
        failures += handle == 0;
        spooler().ClosePrinter(handle);
      }
      ::_exit(failures);
    }
  }
  for (const pid_t child : children) {
    int status = 0;
    ::waitpid(child, &status, 0);
    // Each child must have exited normally with 0 failures.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  const std::vector<std::string> names = EnumeratedNames();
  // All 30 names must be listed once the children finish, so neither process overwrote the other's
  // additions to the printer list.
  EXPECT_EQ(names.size(), 2u * kEach);
  for (int child = 0; child < 2; ++child) {
    for (int i = 0; i < kEach; ++i) {
      const std::string name = "P" + std::to_string(child) + "-" + std::to_string(i);
      EXPECT_NE(std::find(names.begin(), names.end(), name), names.end()) << name;
    }
  }
}

}  // namespace
}  // namespace spoolertest
