/*
 * Implements the SpoolerTest helpers that build spooler state in a fresh root: driver files in the
 * driver folder, a driver, printers on ports, open handles and raw jobs. InstallPrinter installs
 * the driver on first use, tracked by driverInstalled_, so a test can add printers without
 * preparing a driver first. Each helper records its failures through gtest expectations or
 * assertions and streams the platform's last error into the message, so a broken step shows why
 * the spooler refused.
 */
#include "tests/platform/spooler/SpoolerFixture.h"

#include "platform/LastError.h"
#include "platform/Profile.h"
#include "platform/System.h"
#include "platform/SystemRoot.h"
#include "tests/support/TestDriver.h"

namespace spoolertest {

using platform::spooler;

std::string SpoolerTest::DriverFolder() {
  uint32_t needed = 0;
  std::string folder;
  // The spooler reports the folder as a platform path, and HostPath turns it into a host path
  // before any files are written there.
  EXPECT_TRUE(spooler().GetPrinterDriverDirectory("", 260, &needed, &folder));
  return platform::HostPath(folder);
}

void SpoolerTest::PlaceDriverFiles(const std::vector<std::string>& names) {
  const std::string folder = DriverFolder();
  // Every file gets the same placeholder content.
  for (const std::string& name : names) testsupport::WriteFile(folder + "/" + name, "driver");
}

// Every field but the name is fixed, so all drivers installed by these tests share one set of
// files.
platform::DriverInfo3 SpoolerTest::DriverDescription(const std::string& name) {
  platform::DriverInfo3 info;
  info.version = 1024;
  info.name = name;
  info.driverPath = "LUMDRV.DLL";
  info.dataFile = "LUMDRV.PPD";
  info.configFile = "LUMUI.DLL";
  info.helpFile = "LUMDRV.HLP";
  info.dependentFiles = {"LUMRES.DLL", "LUMCMS.ICM"};
  info.defaultDataType = "RAW";
  return info;
}

void SpoolerTest::InstallDriver(const std::string& name) {
  // ASSERT_TRUE returns from this function on failure before driverInstalled_ is set, so a failed
  // install leaves it false and the next InstallPrinter tries again.
  ASSERT_TRUE(testsupport::InstallTestDriver(DriverDescription(name))) << platform::GetLastError();
  driverInstalled_ = true;
}

platform::PrinterInfo2 SpoolerTest::PrinterDescription(const std::string& name,
                                                       const std::string& port) {
  platform::PrinterInfo2 info;
  info.printerName = name;
  info.driverName = kDriver;
  info.portName = port;
  // The device mode is kDevModeSize zero bytes, and kPrinterAttributeDefault is set in the
  // attributes.
  info.devMode.assign(platform::kDevModeSize, 0);
  info.printProcessor = "WinPrint";
  info.dataType = "RAW";
  info.attributes = platform::kPrinterAttributeDefault;
  info.priority = 1;
  info.defaultPriority = 1;
  return info;
}

void SpoolerTest::InstallPrinter(const std::string& name, const std::string& port) {
  if (!driverInstalled_) InstallDriver();
  // The handle AddPrinter returns is closed right away; tests open their own.
  const platform::PrinterHandle handle = spooler().AddPrinter(PrinterDescription(name, port));
  ASSERT_NE(handle, 0u) << platform::GetLastError();
  spooler().ClosePrinter(handle);
}

platform::PrinterHandle SpoolerTest::Open(const std::string& name) {
  platform::PrinterHandle handle = 0;
  EXPECT_TRUE(spooler().OpenPrinter(name, &handle)) << platform::GetLastError();
  return handle;
}

uint32_t SpoolerTest::Start(platform::PrinterHandle handle, const std::string& document) {
  const uint32_t id = spooler().StartDocPrinter(handle, platform::DocInfo1{document, "", "RAW"});
  EXPECT_NE(id, 0u) << platform::GetLastError();
  return id;
}

bool SpoolerTest::Write(platform::PrinterHandle handle, const std::string& bytes) {
  uint32_t written = 0;
  const bool ok =
      spooler().WritePrinter(handle, bytes.data(), static_cast<uint32_t>(bytes.size()), &written);
  // On success, written must equal the full length, and on failure it must be 0, so a partial
  // write fails the expectation.
  EXPECT_EQ(written, ok ? bytes.size() : 0u);
  return ok;
}

void SpoolerTest::MapPort(const std::string& port, const std::string& target) {
  // Writes a port-to-target entry under [Ports] in C:\system.ini through the profile API.
  platform::profile().WriteString("Ports", port, target, "C:\\system.ini");
}

}  // namespace spoolertest
