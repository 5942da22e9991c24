// The whole road of one firmware download, timed: open the package (expand it and read its
// descriptor), build the job file and spool it in 512-byte blocks to "Bench Printer", whose port
// writes to a file. The wait of the monitoring poll (a second per poll) is left out: the job has
// left the queue when it ends, and the first poll finds that.
//
//   download_road PACKAGE              runs one download, prints times and peak memory
//   download_road --make PATH MEGABYTES  writes a firmware-like package (descriptor + data)
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "bench/BenchPrinter.h"
#include "platform/System.h"
#include "updater/Dwndoc.h"
#include "updater/Prnthred.h"

namespace {

// The host system without the poll's wait.
class NoWaitSystem : public platform::HostSystem {
 public:
  void Sleep(uint32_t) override {}
};

class Download : public TDownloadHost, public TProgressView {
 public:
  explicit Download(const TMyDocumentFile& document) : document_(document) {}
  std::string PrinterName() const override { return kBenchPrinter; }
  bool PrinterTakesCommand() const override { return true; }
  bool CommandEnabled() const override { return true; }
  bool InitializeMemory() const override { return false; }
  const TMyDocumentFile& Document() const override { return document_; }
  void SetDownloadStatus(uint16_t value) override { status = value; }
  void SetAction(const std::string&) override {}
  void SetProgressRange(int, int, int) override {}
  void SetProgressPosition(int) override {}
  void CloseDialog() override {}
  int status = -1;

 private:
  const TMyDocumentFile& document_;
};

// Firmware-like data: runs of a repeated record with counters and noise in between.
int MakePackage(const char* path, long megabytes) {
  std::ofstream out(path, std::ios::binary);
  out << "[KV_DownLoad]\r\nFileFormat=QZF\r\nDownLoadDesc=Bench firmware\r\n"
         "DownLoadVersion=1.00\r\nDownLoadPrinter=Bench Driver\r\n\x1A";
  std::vector<char> block(65536);
  uint32_t state = 12345;
  for (long written = 0; written < megabytes * 1024 * 1024; written += block.size()) {
    for (size_t i = 0; i < block.size(); ++i) {
      state = state * 1103515245u + 12345u;
      block[i] = (i % 64 < 40) ? static_cast<char>("QZ firmware record "[i % 19] + (i / 4096))
                               : static_cast<char>(state >> 24);
    }
    out.write(block.data(), static_cast<std::streamsize>(block.size()));
  }
  return out ? 0 : 1;
}

double Seconds(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 4 && std::string(argv[1]) == "--make")
    return MakePackage(argv[2], std::atol(argv[3]));
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s PACKAGE | --make PATH MEGABYTES\n", argv[0]);
    return 2;
  }
  NoWaitSystem system;
  platform::SystemSlot().Replace(&system);
  if (!InstallBenchPrinter()) return 1;

  const auto start = std::chrono::steady_clock::now();
  TMyDocumentFile document(argv[1]);
  const double opened = Seconds(start);
  Download download(document);
  TPrintAbortDlg worker(download, download);
  worker.Resume();
  worker.WaitFor();
  const double total = Seconds(start);
  std::printf("open %.3f s, build and spool %.3f s, total %.3f s, status %d, peak memory %ld KB\n",
              opened, total - opened, total, download.status, PeakMemoryKiB());
  platform::SystemSlot().Replace(nullptr);
  return document.Status == 0 && download.status == 0 ? 0 : 1;
}
