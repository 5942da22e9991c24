// The whole road of one firmware download, timed: open the package (expand it and read its
// descriptor), build the job file and spool it in 512-byte blocks to "Bench Printer", whose port
// writes to a file, then close the package. The wait of the monitoring poll (a second per poll)
// is left out: the job has left the queue when it ends, and the first poll finds that.
//
// Besides times and peak memory it reports the process's write counters from /proc/self/io:
// bytes written into the page cache and bytes cancelled because their file was deleted before
// they reached the disk. Both temporary files (the expanded package and the job) are deleted, so
// when none of their bytes reached the disk, "cancelled" covers both.
//
//   download_road PACKAGE                runs one download
//   download_road --expand PACKAGE TARGET  one decode and one write of the package, timed
//   download_road --make PATH MEGABYTES  writes a firmware-like package (descriptor + data)
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "bench/BenchPrinter.h"
#include "platform/System.h"
#include "updater/core/DownloadWorker.h"
#include "updater/core/FirmwarePackage.h"

using namespace updater;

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

// A counter of /proc/self/io in MB, -1 where it cannot be read.
double IoMegabytes(const std::string& name) {
  std::ifstream io("/proc/self/io");
  std::string key;
  long long value = 0;
  while (io >> key >> value) {
    if (key == name + ":") return static_cast<double>(value) / 1048576;
  }
  return -1;
}

int ExpandOnly(const char* package, const char* target) {
  const auto start = std::chrono::steady_clock::now();
  const bool expanded = TMyDocumentFile::Expand(package, target);
  std::printf("expand %.3f s\n", Seconds(start));
  return expanded ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 4 && std::string(argv[1]) == "--make")
    return MakePackage(argv[2], std::atol(argv[3]));
  if (argc == 4 && std::string(argv[1]) == "--expand") return ExpandOnly(argv[2], argv[3]);
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s PACKAGE | --make PATH MEGABYTES\n", argv[0]);
    return 2;
  }
  NoWaitSystem system;
  platform::ScopedServiceReplacement systemInPlace(platform::SystemSlot(), system);
  if (!InstallBenchPrinter()) return 1;

  const auto start = std::chrono::steady_clock::now();
  auto document = std::make_unique<TMyDocumentFile>(argv[1]);
  const double opened = Seconds(start);
  Download download(*document);
  {
    TPrintAbortDlg worker(download, download);
    worker.Resume();
    worker.WaitFor();
  }
  const double built = Seconds(start);
  const bool loaded = document->Status == 0;
  document.reset();  // deletes the expanded package
  const double total = Seconds(start);
  std::printf(
      "open %.3f s, build and spool %.3f s, close %.3f s, total %.3f s, status %d, "
      "peak memory %ld KB, written %.1f MB, cancelled %.1f MB\n",
      opened, built - opened, total - built, total, download.status, PeakMemoryKiB(),
      IoMegabytes("write_bytes"), IoMegabytes("cancelled_write_bytes"));
  return loaded && download.status == 0 ? 0 : 1;
}
