// How long the UI thread stalls while a firmware download runs behind the progress dialog: a
// timer on the UI thread asks to fire every millisecond, and the longest gap between two of its
// firings is the longest time the UI could not answer (repaint, the abort button). The download
// is the program's: the progress dialog offscreen, its worker spooling a wrapped job of the
// package's data to "Bench Printer" on a file port, its calls served by the Qt event loop. The
// monitoring poll's one-second wait is left out (it waits on the worker, not on the UI).
//
// Beside each gap's length the probe takes the UI thread's own processor time in it: a long gap
// with little processor time is the machine's scheduler (other programs, the worker's disk
// writes), a long gap full of processor time is work done on the UI thread.
//
//   download_ui_stall [MEGABYTES [RUNS]]      default 64 MB, 3 runs, in a fresh system root
#include <stdlib.h>
#include <time.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/BenchPrinter.h"
#include "classlib/qt/QtThreadDispatcher.h"
#include "platform/System.h"
#include "updater/core/FirmwarePackage.h"
#include "updater/qt/ProgressDialogForm.h"

using namespace updater;

namespace {

class NoWaitSystem : public platform::HostSystem {
 public:
  void Sleep(uint32_t) override {}
};

class Host : public TDownloadHost {
 public:
  explicit Host(const TMyDocumentFile& document) : document_(document) {}
  std::string PrinterName() const override { return kBenchPrinter; }
  bool PrinterTakesCommand() const override { return true; }
  bool CommandEnabled() const override { return true; }
  bool InitializeMemory() const override { return false; }
  const TMyDocumentFile& Document() const override { return document_; }
  void SetDownloadStatus(uint16_t value) override { status = value; }
  int status = -1;

 private:
  const TMyDocumentFile& document_;
};

// A firmware package with `megabytes` of varied data behind its descriptor.
std::string MakePackage(const std::string& folder, long megabytes) {
  const std::string path = folder + "/bench.qzf";
  std::ofstream out(path, std::ios::binary);
  out << "[KV_DownLoad]\r\nFileFormat=QZF\r\nDownLoadPrinter=Bench Driver\r\n\x1A";
  std::vector<char> block(65536);
  uint32_t state = 12345;
  for (long written = 0; written < megabytes * 1024 * 1024; written += block.size()) {
    for (char& byte : block) {
      state = state * 1103515245u + 12345u;
      byte = static_cast<char>(state >> 24);
    }
    out.write(block.data(), static_cast<std::streamsize>(block.size()));
  }
  return path;
}

qint64 ThreadCpuNs() {
  timespec now;
  ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<qint64>(now.tv_sec) * 1000000000 + now.tv_nsec;
}

struct Stalls {
  double longestMs = 0;
  double longestCpuMs = 0;  // the UI thread's processor time in the longest gap
  double mostCpuMs = 0;     // the most processor time the UI thread spent in any gap
  double p99Ms = 0;
  double totalMs = 0;
  size_t ticks = 0;
};

struct Gap {
  qint64 wallNs, cpuNs;
};

Stalls RunOnce(TfrmPrntView& dialog) {
  std::vector<Gap> gaps;
  QElapsedTimer clock;
  qint64 last = 0;
  qint64 lastCpu = 0;
  const auto tick = [&] {
    const qint64 now = clock.nsecsElapsed();
    const qint64 cpu = ThreadCpuNs();
    gaps.push_back({now - last, cpu - lastCpu});
    last = now;
    lastCpu = cpu;
  };
  QTimer probe;
  probe.setTimerType(Qt::PreciseTimer);
  QObject::connect(&probe, &QTimer::timeout, tick);
  clock.start();
  lastCpu = ThreadCpuNs();
  probe.start(1);
  dialog.ShowModal();
  tick();  // up to the end of the showing
  probe.stop();
  Stalls stalls;
  stalls.totalMs = clock.nsecsElapsed() / 1e6;
  stalls.ticks = gaps.size();
  for (const Gap& gap : gaps) stalls.mostCpuMs = std::max(stalls.mostCpuMs, gap.cpuNs / 1e6);
  std::sort(gaps.begin(), gaps.end(),
            [](const Gap& a, const Gap& b) { return a.wallNs < b.wallNs; });
  stalls.longestMs = gaps.back().wallNs / 1e6;
  stalls.longestCpuMs = gaps.back().cpuNs / 1e6;
  stalls.p99Ms = gaps[gaps.size() * 99 / 100].wallNs / 1e6;
  return stalls;
}

}  // namespace

int main(int argc, char** argv) {
  const long megabytes = argc > 1 ? std::atol(argv[1]) : 64;
  const int runs = argc > 2 ? std::atoi(argv[2]) : 3;
  qputenv("QT_QPA_PLATFORM", "offscreen");
  char pattern[] = "/tmp/qz-stall-XXXXXX";
  if (::mkdtemp(pattern) == nullptr) return 1;
  const std::string work = pattern;
  ::setenv("QZ_SYSTEM_ROOT", (work + "/root").c_str(), 1);

  QApplication application(argc, argv);
  QtThreadDispatcher uiThread;
  platform::ScopedServiceReplacement uiThreadInPlace(ThreadDispatcherSlot(), uiThread);
  NoWaitSystem system;
  platform::ScopedServiceReplacement systemInPlace(platform::SystemSlot(), system);
  int result = InstallBenchPrinter() ? 0 : 1;
  if (result == 0) {
    TMyDocumentFile document(MakePackage(work, megabytes));
    Host host(document);
    TfrmPrntView dialog(host);
    for (int run = 1; run <= runs && result == 0; ++run) {
      std::filesystem::remove(work + "/root/ports/LPT1.out");
      const Stalls stalls = RunOnce(dialog);
      std::printf(
          "%ld MB download, run %d: longest UI stall %.1f ms (UI thread busy %.2f ms of it), "
          "99th percentile %.1f ms, most UI work in one gap %.2f ms, %zu probe ticks in %.0f ms, "
          "status %d\n",
          megabytes, run, stalls.longestMs, stalls.longestCpuMs, stalls.p99Ms, stalls.mostCpuMs,
          stalls.ticks, stalls.totalMs, host.status);
      if (host.status != 0) result = 1;
    }
  }
  std::filesystem::remove_all(work);
  return result;
}
