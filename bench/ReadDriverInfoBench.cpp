// The setup library's reading of the driver section of KVINST.INI, for a section that numbers
// many file keys ("File1" ... "FileN"): the time must grow with N, not with N squared.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>

#include "platform/SystemRoot.h"
#include "platform/spooler/Spooler.h"
#include "setuplib/core/Globals.h"
#include "setuplib/core/SetupIniInstall.h"

using namespace setuplib;

namespace {

// A fresh system root whose KVINST.INI numbers `files` file keys.
class BenchRoot {
 public:
  explicit BenchRoot(int64_t files) {
    std::string pattern = std::filesystem::temp_directory_path().string() + "/qz-bench-XXXXXX";
    path_ = ::mkdtemp(pattern.data());
    ::setenv("QZ_SYSTEM_ROOT", path_.c_str(), 1);
    std::ofstream ini(platform::RootPath("WINDOWS") + "/KVINST.INI", std::ios::binary);
    ini << "[KVINST.INI]\r\nDriverInfo=QZ Driver\r\n[QZ Driver]\r\nPrinterName=Bench\r\n";
    for (int64_t n = 1; n <= files; ++n) ini << "File" << n << "=FILE" << n << ".DLL\r\n";
    ini << "DataType=RAW\r\n";
    DriverInfoSection = "QZ Driver";
  }
  ~BenchRoot() { std::filesystem::remove_all(path_); }

 private:
  std::string path_;
};

void BM_ReadDriverInfo(benchmark::State& state) {
  BenchRoot root(state.range(0));
  for (auto _ : state) {
    platform::DriverInfo3 driver;
    ReadDriverInfo(0x8002, &driver);
    if (driver.dependentFiles.size() != static_cast<size_t>(state.range(0))) {
      state.SkipWithError("file keys lost");
    }
  }
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_ReadDriverInfo)->Arg(250)->Arg(1000)->Arg(4000)->Complexity();

}  // namespace

BENCHMARK_MAIN();
