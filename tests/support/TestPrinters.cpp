#include "tests/support/TestPrinters.h"

#include <gtest/gtest.h>

#include "platform/ErrorCodes.h"
#include "platform/LastError.h"
#include "platform/Profile.h"
#include "platform/SystemRoot.h"
#include "platform/spooler/Spooler.h"
#include "tests/support/TempRoot.h"

namespace testsupport {

namespace {

void InstallDriver(const std::string& driver) {
  platform::Spooler& spooler = platform::spooler();
  uint32_t needed = 0;
  std::string folder;
  ASSERT_TRUE(spooler.GetPrinterDriverDirectory("", 260, &needed, &folder));
  for (const char* file : {"TESTDRV.DLL", "TESTDRV.DAT", "TESTUI.DLL"}) {
    WriteFile(platform::HostPath(folder + "\\" + file), "placeholder");
  }
  platform::DriverInfo3 info;
  info.version = 1024;
  info.name = driver;
  info.driverPath = "TESTDRV.DLL";
  info.dataFile = "TESTDRV.DAT";
  info.configFile = "TESTUI.DLL";
  info.defaultDataType = platform::kDataTypeRaw;
  const bool added = spooler.AddPrinterDriver(3, info);
  ASSERT_TRUE(added || platform::GetLastError() == platform::kErrorPrinterDriverAlreadyInstalled)
      << platform::GetLastError();
}

}  // namespace

void InstallTestPrinter(const std::string& printer, const std::string& driver,
                        const std::string& port) {
  InstallDriver(driver);
  platform::PrinterInfo2 info;
  info.printerName = printer;
  info.driverName = driver;
  info.portName = port;
  info.printProcessor = platform::kPrintProcessorWinPrint;
  info.dataType = platform::kDataTypeRaw;
  info.priority = 1;
  const platform::PrinterHandle handle = platform::spooler().AddPrinter(info);
  ASSERT_NE(handle, 0u) << platform::GetLastError();
  platform::spooler().ClosePrinter(handle);
}

std::vector<platform::PrinterInfo2> InstalledPrinters() {
  std::vector<platform::PrinterInfo2> printers;
  uint32_t needed = 0;
  platform::spooler().EnumPrinters(platform::kPrinterEnumLocal, 0, &needed, &printers);
  platform::spooler().EnumPrinters(platform::kPrinterEnumLocal, needed, &needed, &printers);
  return printers;
}

std::string DefaultPrinterEntry() {
  return platform::profile().GetString("windows", "device", "", 300, platform::kSystemProfile);
}

std::string PortOutput(const std::string& port) {
  std::string name = port;
  if (!name.empty() && name.back() == ':') name.pop_back();
  return ReadFile(platform::RootPath("ports/" + name + ".out"));
}

}  // namespace testsupport
