/*
 * Installs two drivers, each with three placeholder files written into the spooler's driver
 * folder, then adds `count` queues that alternate between the two drivers and between parallel and
 * serial ports, closing each handle once it is added.
 */
#include "bench/KestrupQueues.h"

#include <fstream>
#include <string>

#include "platform/SystemRoot.h"
#include "platform/spooler/Spooler.h"

namespace {

bool InstallDriver(const std::string& name) {
  using namespace platform;
  uint32_t needed = 0;
  std::string folder;
  if (!spooler().GetPrinterDriverDirectory("", 260, &needed, &folder)) return false;
  for (const char* file : {"BENCH.DLL", "BENCH.DAT", "BENCHUI.DLL"}) {
    std::ofstream(HostPath(folder + "\\" + file)) << "bench";
  }
  DriverInfo3 driver;
  driver.name = name;
  driver.driverPath = "BENCH.DLL";
  driver.dataFile = "BENCH.DAT";
  driver.configFile = "BENCHUI.DLL";
  spooler().AddPrinterDriver(3, driver);  // present from an earlier run is fine
  return true;
}

}  // namespace

bool InstallKestrupQueues(int count) {
  using namespace platform;
  const std::string drivers[] = {"ORVELLA Color Lumetra QZ", "ORVELLA Printer Driver"};
  for (const std::string& driver : drivers) {
    if (!InstallDriver(driver)) return false;
  }
  for (int n = 0; n < count; ++n) {
    PrinterInfo2 printer;
    // Names count down: count 3 gives Office Printer 3, 2, 1 for n = 0, 1, 2.
    printer.printerName = "Office Printer " + std::to_string(count - n);
    printer.driverName = drivers[n % 2];
    // Even n cycles through LPT1:, LPT2:, LPT3: by n % 3 (n = 0, 2, 4 give LPT1:, LPT3:, LPT2:);
    // odd n uses COM1:.
    printer.portName = n % 2 == 0 ? "LPT" + std::to_string(1 + n % 3) + ":" : "COM1:";
    printer.comment = "Floor " + std::to_string(n % 12) + "\r\nRoom " + std::to_string(n);
    printer.location = "Building " + std::to_string(n % 5);
    printer.printProcessor = kPrintProcessorWinPrint;
    const PrinterHandle handle = spooler().AddPrinter(printer);
    if (handle == 0) return false;
    spooler().ClosePrinter(handle);
  }
  return true;
}
