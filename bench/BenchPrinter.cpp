#include "bench/BenchPrinter.h"

#include <sys/resource.h>

#include <fstream>
#include <string>

#include "platform/SystemRoot.h"
#include "platform/spooler/Spooler.h"

bool InstallBenchPrinter() {
  using namespace platform;
  constexpr const char* kDriver = "Bench Driver";
  uint32_t needed = 0;
  std::string folder;
  if (!spooler().GetPrinterDriverDirectory("", 260, &needed, &folder)) return false;
  for (const char* name : {"BENCH.DLL", "BENCH.DAT", "BENCHUI.DLL"}) {
    std::ofstream(HostPath(folder + "\\" + name)) << "bench";
  }
  DriverInfo3 driver;
  driver.name = kDriver;
  driver.driverPath = "BENCH.DLL";
  driver.dataFile = "BENCH.DAT";
  driver.configFile = "BENCHUI.DLL";
  spooler().AddPrinterDriver(3, driver);  // present from an earlier run is fine
  PrinterInfo2 printer;
  printer.printerName = kBenchPrinter;
  printer.driverName = kDriver;
  printer.portName = "LPT1:";
  printer.printProcessor = "WinPrint";
  const PrinterHandle handle = spooler().AddPrinter(printer);
  spooler().ClosePrinter(handle);
  return true;
}

long PeakMemoryKiB() {
  struct rusage usage {};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}
