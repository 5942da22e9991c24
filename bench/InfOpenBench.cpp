// The setup library opens its INF file afresh for every single read: the cost of one open and
// of one whole read (open, find, text, close) of a typical small driver INF file; and the cost of
// reading one very long line, which must grow with its length only.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>

#include "platform/SystemRoot.h"
#include "platform/setupapi/InfParser.h"
#include "platform/setupapi/SetupApi.h"

namespace {

// A fresh system root holding the fixture driver INF as C:\SRC\ORVQZ.INF.
class BenchRoot {
 public:
  BenchRoot() {
    std::string pattern = std::filesystem::temp_directory_path().string() + "/qz-bench-XXXXXX";
    path_ = ::mkdtemp(pattern.data());
    ::setenv("QZ_SYSTEM_ROOT", path_.c_str(), 1);
    std::filesystem::create_directories(path_ + "/SRC");
    std::filesystem::copy_file(std::string(QZ_FIXTURE_DIR) + "/inf/ORVQZ.INF",
                               path_ + "/SRC/ORVQZ.INF");
  }
  ~BenchRoot() { std::filesystem::remove_all(path_); }

 private:
  std::string path_;
};

void BM_OpenSmallDriverInf(benchmark::State& state) {
  BenchRoot root;
  for (auto _ : state) {
    const platform::InfHandle inf = platform::setupApi().SetupOpenInfFile(
        "C:\\SRC\\ORVQZ.INF", platform::kInfStyleWin4, nullptr);
    if (inf == platform::kInvalidInfHandle) state.SkipWithError("open failed");
    platform::setupApi().SetupCloseInfFile(inf);
  }
}
BENCHMARK(BM_OpenSmallDriverInf);

void BM_ReadOneLineFromSmallDriverInf(benchmark::State& state) {
  BenchRoot root;
  for (auto _ : state) {
    const platform::InfHandle inf = platform::setupApi().SetupOpenInfFile(
        "C:\\SRC\\ORVQZ.INF", platform::kInfStyleWin4, nullptr);
    platform::InfContext context;
    std::string text;
    platform::setupApi().SetupFindFirstLine(inf, "QZ_DATA", std::string("DriverFile"), &context);
    platform::setupApi().SetupGetLineText(context, 260, &text, nullptr);
    benchmark::DoNotOptimize(text);
    platform::setupApi().SetupCloseInfFile(inf);
  }
}
BENCHMARK(BM_ReadOneLineFromSmallDriverInf);

// One line of `length` bytes made of `fill`, in a file with a [Strings] section, so that every
// "%" is read as the start of a substitution.
std::string FileWithLongLine(size_t length, char fill) {
  return "[Version]\r\nSignature=$Windows NT$\r\n[S]\r\nk=" + std::string(length, fill) +
         "\r\n[Strings]\r\nx=1\r\n";
}

// A line of many "%" against plain text of the same length: both should grow linearly.
void BM_ParseLongLine(benchmark::State& state, char fill) {
  const std::string text = FileWithLongLine(static_cast<size_t>(state.range(0)), fill);
  for (auto _ : state) {
    platform::InfData data;
    platform::InfParseError fault;
    if (!platform::ParseInf(text, &data, &fault)) state.SkipWithError("parse failed");
    benchmark::DoNotOptimize(data);
  }
  state.SetComplexityN(state.range(0));
}
BENCHMARK_CAPTURE(BM_ParseLongLine, percent, '%')
    ->RangeMultiplier(4)
    ->Range(16 << 10, 256 << 10)
    ->Complexity();
BENCHMARK_CAPTURE(BM_ParseLongLine, plain, 'a')
    ->RangeMultiplier(4)
    ->Range(16 << 10, 256 << 10)
    ->Complexity();

}  // namespace

BENCHMARK_MAIN();
