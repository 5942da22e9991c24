// Prints one file as a raw job in 512-byte blocks, as the firmware updater spools its job file,
// to a printer on LPT1: of the root in QZ_SYSTEM_ROOT (installed first when missing). Reports
// the job's own time and the process's peak memory; spool_vs_cp.sh compares it with cp.
#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>

#include "bench/BenchPrinter.h"
#include "platform/SystemRoot.h"
#include "platform/spooler/Spooler.h"

namespace {

using namespace platform;

bool Spool(std::FILE* in) {
  PrinterHandle handle = 0;
  if (!spooler().OpenPrinter(kBenchPrinter, &handle)) return false;
  spooler().StartDocPrinter(handle, DocInfo1{"bench", "", "RAW"});
  char block[512];
  bool ok = true;
  for (;;) {
    const size_t n = std::fread(block, 1, sizeof block, in);
    uint32_t written = 0;
    ok = spooler().WritePrinter(handle, block, static_cast<uint32_t>(n), &written) && ok;
    if (n < sizeof block) break;
  }
  ok = spooler().EndDocPrinter(handle) && ok;
  spooler().ClosePrinter(handle);
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s FILE\n", argv[0]);
    return 2;
  }
  std::FILE* in = std::fopen(argv[1], "rb");
  if (in == nullptr || !InstallBenchPrinter()) return 1;
  const auto start = std::chrono::steady_clock::now();
  const bool ok = Spool(in);
  const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
  std::fclose(in);
  std::printf("job %.3f s, peak memory %ld KB, port file %s\n", took.count(), PeakMemoryKiB(),
              RootPath("ports/LPT1.out").c_str());
  return ok ? 0 : 1;
}
