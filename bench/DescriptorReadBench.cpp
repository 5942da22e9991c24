// The reading of a firmware package's descriptor (TMyDocumentFile's load, as "qzutil package show"
// and the updater's window run it), for a descriptor of many printer lines and for one of a few
// lines beside a very long comment line: the time must grow with the descriptor's length, not
// with its square.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>

#include "updater/core/FirmwarePackage.h"

using namespace updater;

namespace {

constexpr char kHeader[] =
    "[KV_DownLoad]\r\nFileFormat=QZF\r\nDownLoadDesc=Bench\r\nDownLoadVersion=1.00\r\n"
    "DownLoadPrinter=Driver 00001\r\n[Printers]\r\n";

void PrinterLines(std::ofstream& out, int64_t first, int64_t count) {
  char line[32];
  for (int64_t n = first; n < first + count; ++n) {
    std::snprintf(line, sizeof line, "Driver %05lld=1,1\r\n", static_cast<long long>(n));
    out << line;
  }
}

// A fresh system root with the package "pkg/B.QZF": `lines` printer lines, and with a comment
// line of `commentBytes` bytes in their middle when that is not 0.
class BenchPackage {
 public:
  BenchPackage(int64_t lines, int64_t commentBytes) {
    std::string pattern = std::filesystem::temp_directory_path().string() + "/qz-bench-XXXXXX";
    root_ = ::mkdtemp(pattern.data());
    ::setenv("QZ_SYSTEM_ROOT", root_.c_str(), 1);
    std::filesystem::create_directories(root_ + "/pkg");
    path_ = root_ + "/pkg/B.QZF";
    std::ofstream out(path_, std::ios::binary);
    out << kHeader;
    PrinterLines(out, 0, lines / 2);
    if (commentBytes > 0)
      out << ';' << std::string(static_cast<size_t>(commentBytes), 'x') << "\r\n";
    PrinterLines(out, lines / 2, lines - lines / 2);
    out << '\x1A' << std::string(1024, '\0');
  }
  ~BenchPackage() { std::filesystem::remove_all(root_); }
  const std::string& Path() const { return path_; }

 private:
  std::string root_;
  std::string path_;
};

void Load(benchmark::State& state, const BenchPackage& package) {
  for (auto _ : state) {
    const TMyDocumentFile document(package.Path());
    if (document.Status != kStatusSuccess || document.PrinterEntries.Count() == 0) {
      state.SkipWithError("the package was not read");
    }
  }
}

// Printer lines alone; the key list of the section ends at 16 KB of names, their values are all
// read all the same.
void BM_ManyPrinterLines(benchmark::State& state) {
  const BenchPackage package(state.range(0), 0);
  Load(state, package);
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_ManyPrinterLines)
    ->Arg(2500)
    ->Arg(5000)
    ->Arg(10000)
    ->Arg(20000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity();

// 200 printer lines and one comment line of the given length in megabytes.
void BM_LongCommentLine(benchmark::State& state) {
  const BenchPackage package(200, state.range(0) << 20);
  Load(state, package);
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_LongCommentLine)
    ->Arg(5)
    ->Arg(10)
    ->Arg(20)
    ->Unit(benchmark::kMillisecond)
    ->Complexity();

}  // namespace

BENCHMARK_MAIN();
