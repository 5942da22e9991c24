// Prints one file as a raw job in 512-byte blocks, as the firmware updater spools its job file
// (read in 64 KB pieces, handed to WritePrinter 512 bytes at a time, ended by a short or empty
// block), to a printer on LPT1: of the root in QZ_SYSTEM_ROOT (installed first when missing).
// Reports the job's own time and the process's peak memory; spool_vs_cp.sh compares it with cp.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "bench/BenchPrinter.h"
#include "platform/SystemRoot.h"
#include "platform/spooler/Spooler.h"

namespace {

using namespace platform;

constexpr size_t kBlockSize = 512;

// Up to `size` bytes, fewer only at the end of the file.
size_t ReadFull(int fd, char* data, size_t size) {
  size_t done = 0;
  while (done < size) {
    const ssize_t n = ::read(fd, data + done, size - done);
    if (n <= 0) break;
    done += static_cast<size_t>(n);
  }
  return done;
}

bool Spool(int in) {
  PrinterHandle handle = 0;
  if (!spooler().OpenPrinter(kBenchPrinter, &handle)) return false;
  spooler().StartDocPrinter(handle, DocInfo1{"bench", "", "RAW"});
  std::vector<char> piece(64 * 1024);
  bool ok = true;
  for (bool more = true; more;) {
    const size_t got = ReadFull(in, piece.data(), piece.size());
    for (size_t at = 0;; at += kBlockSize) {
      const size_t n = std::min(kBlockSize, got - at);
      uint32_t written = 0;
      ok = spooler().WritePrinter(handle, piece.data() + at, static_cast<uint32_t>(n), &written) &&
           ok;
      if (n < kBlockSize) {
        more = false;
        break;
      }
      if (at + kBlockSize == piece.size()) break;  // the next block comes from the next piece
    }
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
  const int in = ::open(argv[1], O_RDONLY);
  if (in < 0 || !InstallBenchPrinter()) return 1;
  const auto start = std::chrono::steady_clock::now();
  const bool ok = Spool(in);
  const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
  ::close(in);
  std::printf("job %.3f s, peak memory %ld KB, port file %s\n", took.count(), PeakMemoryKiB(),
              RootPath("ports/LPT1.out").c_str());
  return ok ? 0 : 1;
}
