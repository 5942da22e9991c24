// Drivers, monitors, the printer-driver folder and device modes of the embedded spooler.
#include <gtest/gtest.h>

#include "platform/ErrorCodes.h"
#include "platform/LastError.h"
#include "platform/SystemRoot.h"
#include "platform/spooler/Spooler.h"
#include "tests/platform/spooler/SpoolerFixture.h"

namespace spoolertest {
namespace {

using namespace platform;

using InstallTest = SpoolerTest;

TEST_F(InstallTest, DriverFolderPerEnvironmentIsMadeOnFirstUse) {
  struct Case {
    const char* environment;
    const char* folder;
    const char* hostFolder;
  } cases[] = {
      {"Windows 4.0", "C:\\WINDOWS\\SYSTEM", "WINDOWS/SYSTEM"},
      {"windows nt x86", "C:\\WINDOWS\\SYSTEM32\\SPOOL\\DRIVERS\\W32X86", kNtDriverFolder},
      {"", "C:\\WINDOWS\\SYSTEM32\\SPOOL\\DRIVERS\\W32X86", kNtDriverFolder},  // NT by default
  };
  for (const Case& c : cases) {
    std::string folder;
    uint32_t needed = 0;
    // The size counts the terminating null. For "C:\WINDOWS\SYSTEM", 17 characters give 18, and
    // one less must fail while reporting 18 as needed.
    const uint32_t size = static_cast<uint32_t>(std::string(c.folder).size() + 1);
    EXPECT_FALSE(spooler().GetPrinterDriverDirectory(c.environment, size - 1, &needed, &folder));
    EXPECT_EQ(GetLastError(), kErrorInsufficientBuffer);
    EXPECT_EQ(needed, size);
    ASSERT_TRUE(spooler().GetPrinterDriverDirectory(c.environment, 260, &needed, &folder));
    EXPECT_EQ(folder, c.folder);
    // The first call creates the matching folder under the test root on the host.
    EXPECT_TRUE(testsupport::FileExists(root_.File(c.hostFolder))) << c.hostFolder;
  }
  std::string folder;
  uint32_t needed = 0;
  // An environment outside the known ones is refused.
  EXPECT_FALSE(spooler().GetPrinterDriverDirectory("Windows IA64", 260, &needed, &folder));
  EXPECT_EQ(GetLastError(), kErrorInvalidEnvironment);
}

TEST_F(InstallTest, DriverAddedOnceWithItsFilesInTheFolder) {
  InstallDriver();
  // Adding the same driver a second time is refused.
  EXPECT_FALSE(spooler().AddPrinterDriver(3, DriverDescription()));
  EXPECT_EQ(GetLastError(), kErrorPrinterDriverAlreadyInstalled);
  // The same name for the other environment is another driver.
  DriverInfo3 other = DriverDescription();
  // The Windows 4.0 environment takes its files from WINDOWS/SYSTEM, so they are placed there
  // before the level 2 add.
  other.environment = kEnvironmentWindows4;
  testsupport::WriteFile(root_.File("WINDOWS/SYSTEM/LUMDRV.DLL"), "x");
  testsupport::WriteFile(root_.File("WINDOWS/SYSTEM/LUMDRV.PPD"), "x");
  testsupport::WriteFile(root_.File("WINDOWS/SYSTEM/LUMUI.DLL"), "x");
  EXPECT_TRUE(spooler().AddPrinterDriver(2, other)) << GetLastError();
}

TEST_F(InstallTest, DriverFilesMayBeFullPathsInTheFolder) {
  PlaceDriverFiles({"LUMDRV.DLL", "LUMDRV.PPD", "LUMUI.DLL"});
  DriverInfo3 info = DriverDescription();
  const std::string folder = "C:\\WINDOWS\\SYSTEM32\\SPOOL\\DRIVERS\\W32X86\\";
  // Full guest paths inside the driver folder are accepted.
  info.driverPath = folder + "lumdrv.dll";  // names match without regard to case
  info.dataFile = folder + "LUMDRV.PPD";
  // A host path into the same folder is accepted too. Help and dependent files are cleared, so
  // only the three placed files are needed.
  info.configFile = DriverFolder() + "/LUMUI.DLL";
  info.helpFile.clear();
  info.dependentFiles.clear();
  EXPECT_TRUE(spooler().AddPrinterDriver(3, info)) << GetLastError();
}

TEST_F(InstallTest, DependentFileMayBeASharedFileOfTheSystemDirectory) {
  PlaceDriverFiles({"LUMDRV.DLL", "LUMDRV.PPD", "LUMUI.DLL", "LUMDRV.HLP", "LUMRES.DLL"});
  // LUMCMS.ICM is placed only in SYSTEM32, not in the driver folder, and the add still succeeds.
  testsupport::WriteFile(root_.File("WINDOWS/SYSTEM32/LUMCMS.ICM"), "x");
  EXPECT_TRUE(spooler().AddPrinterDriver(3, DriverDescription())) << GetLastError();
}

TEST_F(InstallTest, DriverRefusals) {
  PlaceDriverFiles(
      {"LUMDRV.DLL", "LUMDRV.PPD", "LUMUI.DLL", "LUMDRV.HLP", "LUMRES.DLL", "LUMCMS.ICM"});
  // The file exists, so the path that climbs out is refused for where it points, not because it is
  // missing.
  testsupport::WriteFile(root_.File("WINDOWS/OUTSIDE.DLL"), "x");
  struct Case {
    const char* what;
    uint32_t level;
    void (*change)(DriverInfo3&);
    uint32_t error;
  } cases[] = {
      {"driver file missing", 3, [](DriverInfo3& d) { d.driverPath = "NONE.DLL"; }, 2},
      {"data file missing", 3, [](DriverInfo3& d) { d.dataFile = "NONE.PPD"; }, 2},
      {"config file missing", 2, [](DriverInfo3& d) { d.configFile = "NONE.DLL"; }, 2},
      {"help file missing", 3, [](DriverInfo3& d) { d.helpFile = "NONE.HLP"; }, 2},
      {"dependent file missing", 3, [](DriverInfo3& d) { d.dependentFiles.push_back("X.DLL"); }, 2},
      {"path out of the folder", 3,
       [](DriverInfo3& d) {
         d.driverPath =
             "C:\\WINDOWS\\SYSTEM32\\SPOOL\\DRIVERS\\W32X86\\..\\..\\..\\..\\OUTSIDE.DLL";
       },
       5},
      {"bare name climbing out", 3, [](DriverInfo3& d) { d.dataFile = ".."; }, 5},
      {"unknown environment", 3, [](DriverInfo3& d) { d.environment = "Windows NT Alpha"; }, 1805},
      {"unknown monitor", 3, [](DriverInfo3& d) { d.monitorName = "Lumetra Monitor"; }, 3000},
      {"no name", 3, [](DriverInfo3& d) { d.name.clear(); }, 87},
      {"level 4", 4, [](DriverInfo3&) {}, 124},
  };
  for (const Case& c : cases) {
    DriverInfo3 info = DriverDescription();
    c.change(info);
    // Cleared first, so an error left from an earlier case cannot match.
    SetLastError(0);
    EXPECT_FALSE(spooler().AddPrinterDriver(c.level, info)) << c.what;
    EXPECT_EQ(GetLastError(), c.error) << c.what;
  }
  // Level 2 looks at neither help nor dependent files.
  DriverInfo3 level2 = DriverDescription();
  level2.helpFile = "NONE.HLP";
  level2.dependentFiles = {"NONE.DLL"};
  // Level 2 also accepts a monitor name that is not installed.
  level2.monitorName = "Not installed";
  EXPECT_TRUE(spooler().AddPrinterDriver(2, level2)) << GetLastError();
}

TEST_F(InstallTest, MonitorAddedOnceWithItsLibraryInTheSystemDirectory) {
  const MonitorInfo2 monitor{"Lumetra Monitor", kEnvironmentNtX86, "LUMLMON.DLL"};
  // Refused until the monitor's library exists in SYSTEM32.
  EXPECT_FALSE(spooler().AddMonitor(monitor));
  EXPECT_EQ(GetLastError(), kErrorFileNotFound);
  testsupport::WriteFile(root_.File("WINDOWS/SYSTEM32/LUMLMON.DLL"), "monitor");
  EXPECT_TRUE(spooler().AddMonitor(monitor)) << GetLastError();
  EXPECT_FALSE(spooler().AddMonitor(monitor));
  EXPECT_EQ(GetLastError(), kErrorPrintMonitorAlreadyInstalled);
  // The Windows 3.1 environment is refused for monitors.
  EXPECT_FALSE(spooler().AddMonitor({"Other", "Windows 3.1", "LUMLMON.DLL"}));
  EXPECT_EQ(GetLastError(), kErrorInvalidEnvironment);

  // Now a driver may name it.
  DriverInfo3 driver = DriverDescription();
  // A driver may name the monitor in another case, now that it is installed.
  driver.monitorName = "lumetra monitor";
  PlaceDriverFiles(
      {"LUMDRV.DLL", "LUMDRV.PPD", "LUMUI.DLL", "LUMDRV.HLP", "LUMRES.DLL", "LUMCMS.ICM"});
  EXPECT_TRUE(spooler().AddPrinterDriver(3, driver)) << GetLastError();
}

TEST_F(InstallTest, DocumentPropertiesGivesSizeThenDeviceMode) {
  InstallPrinter("Office");  // stored with 156 zero bytes, as installers give it
  const PrinterHandle handle = Open("Office");
  // Called without a buffer, it returns the device mode's size.
  EXPECT_EQ(spooler().DocumentProperties(handle, "Office", nullptr, nullptr, 0), 156);
  std::vector<uint8_t> mode;
  // With kDmOutBuffer it fills mode and returns kIdOk.
  ASSERT_EQ(spooler().DocumentProperties(handle, "Office", &mode, nullptr, kDmOutBuffer), kIdOk);
  ASSERT_EQ(mode.size(), 156u);
  // The first bytes hold the printer name and its terminating zero.
  EXPECT_EQ(std::string(mode.begin(), mode.begin() + 7), std::string("Office\0", 7));
  // A 16-bit value read low byte first.
  EXPECT_EQ(mode[36] | (mode[37] << 8), 156);  // its own size
  EXPECT_EQ(mode[54] | (mode[55] << 8), 1);    // one copy

  // A device mode the printer was given comes back as it is.
  PrinterInfo2 info;
  uint32_t needed = 0;
  PrinterHandle admin = 0;
  // The printer is opened with full access so SetPrinter may change the device mode.
  PrinterDefaults all{std::nullopt, std::nullopt, kPrinterAllAccess};
  ASSERT_TRUE(spooler().OpenPrinter("Office", &admin, &all));
  ASSERT_TRUE(spooler().GetPrinter(admin, 65535, &needed, &info));
  std::vector<uint8_t> custom = mode;
  custom[54] = 3;
  // The extra byte raises the size reported below from 156 to 157.
  custom.push_back(0xAB);  // one byte of the driver's own
  custom[38] = 1;
  info.devMode = custom;
  ASSERT_TRUE(spooler().SetPrinter(admin, info));
  EXPECT_EQ(spooler().DocumentProperties(handle, "Office", nullptr, nullptr, 0), 157);
  ASSERT_EQ(spooler().DocumentProperties(handle, "Office", &mode, nullptr, kDmOutBuffer), kIdOk);
  // The stored device mode comes back byte for byte, the extra byte included.
  EXPECT_EQ(mode, custom);

  // Handle 0 gives a negative result and an invalid handle error.
  EXPECT_LT(spooler().DocumentProperties(0, "Office", &mode, nullptr, kDmOutBuffer), 0);
  EXPECT_EQ(GetLastError(), kErrorInvalidHandle);
  spooler().ClosePrinter(admin);
  spooler().ClosePrinter(handle);
}

}  // namespace
}  // namespace spoolertest
