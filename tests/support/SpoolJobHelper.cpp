// qz_spool_job PRINTER SIZE SEED GO HOLD KILL: one raw job from a process of its own (see
// SpoolJobProcess.h). GO and HOLD are host paths or "-"; KILL is "kill-carrier" or "-". Exit code 0
// when every call succeeded.
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/LastError.h"
#include "platform/spooler/JobQueue.h"
#include "platform/spooler/Spooler.h"
#include "tests/support/SpoolJobProcess.h"
#include "tests/support/TempRoot.h"

namespace {

constexpr size_t kBlockSize = 512;

int Failed(const char* call) {
  std::fprintf(stderr, "qz_spool_job: %s failed with %u\n", call, platform::GetLastError());
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 7) return 2;
  const std::string printerName = argv[1];
  const size_t size = std::strtoull(argv[2], nullptr, 10);
  const unsigned seed = static_cast<unsigned>(std::strtoul(argv[3], nullptr, 10));
  const std::string go = argv[4];
  const std::string hold = argv[5];
  if (std::string(argv[6]) == "kill-carrier") {
    platform::SetPieceSentHook([] { ::raise(SIGKILL); });
  }
  if (go != "-" && !testsupport::WaitForFile(go)) return 3;

  platform::Spooler& spooler = platform::spooler();
  platform::PrinterHandle printer = 0;
  if (!spooler.OpenPrinter(printerName, &printer)) return Failed("OpenPrinter");
  if (spooler.StartDocPrinter(printer, {"helper job", "", "RAW"}) == 0) {
    return Failed("StartDocPrinter");
  }
  const std::string bytes = testsupport::SpoolJobBytes(size, seed);
  for (size_t offset = 0; offset < bytes.size(); offset += kBlockSize) {
    const size_t count = std::min(kBlockSize, bytes.size() - offset);
    uint32_t written = 0;
    if (!spooler.WritePrinter(printer, bytes.data() + offset, static_cast<uint32_t>(count),
                              &written)) {
      return Failed("WritePrinter");
    }
    if (offset == 0 && hold != "-") {
      testsupport::WriteFile(hold + ".started", "");
      if (!testsupport::WaitForFile(hold)) return 3;
    }
  }
  if (!spooler.EndDocPrinter(printer)) return Failed("EndDocPrinter");
  if (!spooler.ClosePrinter(printer)) return Failed("ClosePrinter");
  return 0;  // the spooler's carriers, if any, are joined as the process ends
}
