/*
 * Makes sure the bench printer exists, reusing a queue that already opens and otherwise installing
 * a test driver and adding the queue on LPT1:; also reads the process's peak resident size from
 * getrusage.
 */
#include "bench/BenchPrinter.h"

#include <sys/resource.h>

#include <string>

#include "platform/SystemRoot.h"
#include "platform/spooler/Spooler.h"
#include "tests/support/TestDriver.h"

bool InstallBenchPrinter() {
  using namespace platform;
  PrinterHandle installed = 0;
  // An existing queue is reused; its handle is just closed.
  if (spooler().OpenPrinter(kBenchPrinter, &installed, nullptr)) {
    spooler().ClosePrinter(installed);
    return true;
  }
  constexpr const char* kDriver = "Bench Driver";
  if (!testsupport::InstallTestDriver(testsupport::TestDriverDescription(kDriver))) return false;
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
