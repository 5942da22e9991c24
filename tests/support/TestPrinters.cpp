/*
 * Installs raw printers on the current spooler and reads back what tests check: the printer list,
 * the default-printer entry of the system profile and the bytes a port received.
 */
#include "tests/support/TestPrinters.h"

#include <gtest/gtest.h>

#include "platform/ErrorCodes.h"
#include "platform/LastError.h"
#include "platform/Profile.h"
#include "platform/SystemRoot.h"
#include "platform/spooler/Spooler.h"
#include "tests/support/TempRoot.h"
#include "tests/support/TestDriver.h"

namespace testsupport {

::testing::AssertionResult InstallTestPrinter(const std::string& printer, const std::string& driver,
                                              const std::string& port) {
  // The driver goes in first because the printer names it; either refusal carries the spooler's
  // last error.
  if (!InstallTestDriver(TestDriverDescription(driver))) {
    return ::testing::AssertionFailure() << "driver refused: " << platform::GetLastError();
  }
  platform::PrinterInfo2 info;
  info.printerName = printer;
  info.driverName = driver;
  info.portName = port;
  info.printProcessor = platform::kPrintProcessorWinPrint;
  info.dataType = platform::kDataTypeRaw;
  info.priority = 1;
  const platform::PrinterHandle handle = platform::spooler().AddPrinter(info);
  if (handle == 0) {
    return ::testing::AssertionFailure() << "printer refused: " << platform::GetLastError();
  }
  // The handle only proves that AddPrinter succeeded, so it is closed at once.
  platform::spooler().ClosePrinter(handle);
  return ::testing::AssertionSuccess();
}

std::vector<platform::PrinterInfo2> InstalledPrinters() {
  std::vector<platform::PrinterInfo2> printers;
  uint32_t needed = 0;
  platform::spooler().EnumPrinters(platform::kPrinterEnumLocal, 0, &needed, &printers);
  // The first call, with a buffer size of 0, learns the size needed; the second passes that size
  // to get the list.
  platform::spooler().EnumPrinters(platform::kPrinterEnumLocal, needed, &needed, &printers);
  return printers;
}

std::string DefaultPrinterEntry() {
  return platform::profile().GetString("windows", "device", "", 300, platform::kSystemProfile);
}

std::string PortOutput(const std::string& port) {
  std::string name = port;
  // One trailing colon is dropped, so "LPT1:" and "LPT1" both read ports/LPT1.out.
  if (!name.empty() && name.back() == ':') name.pop_back();
  return ReadFile(platform::RootPath("ports/" + name + ".out"));
}

}  // namespace testsupport
