// One refresh of the updater's printer list, as far as the spooler is asked: the printers
// enumerated at level 5 (a 20-byte ask for the size first), then each one opened, its level 2
// read (size first) and closed. Prints how many printers were read and the time it took;
// cups_list_vs_lpstat.sh compares it with lpstat -v.
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/spooler/Spooler.h"

namespace {

using namespace platform;

size_t Refresh() {
  std::vector<PrinterInfo5> printers;
  uint32_t needed = 0;
  spooler().EnumPrinters(kPrinterEnumLocal | kPrinterEnumConnections, 20, &needed, &printers);
  if (!spooler().EnumPrinters(kPrinterEnumLocal | kPrinterEnumConnections, needed, &needed,
                              &printers)) {
    return 0;
  }
  size_t read = 0;
  for (const PrinterInfo5& printer : printers) {
    PrinterHandle handle = 0;
    if (!spooler().OpenPrinter(printer.printerName, &handle, nullptr)) continue;
    PrinterInfo2 info;
    spooler().GetPrinter(handle, 0, &needed, &info);
    read += spooler().GetPrinter(handle, needed, &needed, &info);
    spooler().ClosePrinter(handle);
  }
  return read;
}

}  // namespace

int main() {
  const auto start = std::chrono::steady_clock::now();
  const size_t read = Refresh();
  const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
  std::printf("%zu printers read in %.1f ms\n", read, took.count() * 1000);
  return read > 0 ? 0 : 1;
}
