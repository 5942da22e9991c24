// Throughput of the SZDD decoder against libmspack's on the same data in memory, and of a whole
// firmware-sized LZCopy between files. Compressed data comes from the compress tool.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "platform/lz/Lz.h"
#include "platform/lz/SzddDecoder.h"
#include "tests/support/MemoryStreams.h"
#include "tests/support/Mscompress.h"
#include "tests/support/MspackSzdd.h"

namespace {

// The two in-memory corpora are 8 MiB each; the file case is 64 MiB.
constexpr size_t kDataSize = 8 * 1024 * 1024;
constexpr size_t kFirmwareSize = 64 * 1024 * 1024;

// Firmware-like: code words from a small vocabulary, message texts, fill runs and tables.
void AppendFirmwareLike(std::vector<uint8_t>& data, size_t size, std::mt19937& random) {
  static const char* const kTexts[] = {"Paper jam in tray %d\r\n", "Toner low (%s)\r\n",
                                       "SET RESOLUTION=600\r\n", "Calibrating drum...\r\n",
                                       "Registration offset out of range\r\n"};
  std::vector<uint32_t> words(512);
  for (uint32_t& word : words) word = random();
  // Appends exactly `size` bytes: the last record may overshoot, and the resize below trims back
  // to end.
  const size_t end = data.size() + size;
  while (data.size() < end) {
    // Record kinds, out of 10: five code runs of 256 bytes, two message texts, one fill run, two
    // 128-byte tables.
    const unsigned kind = random() % 10;
    if (kind < 5) {
      for (int i = 0; i < 64; ++i) {
        // Every fourth word comes from all 512 of the vocabulary, the rest from its first 32, so a
        // few words repeat often.
        const uint32_t word = words[random() % (i % 4 == 0 ? 512 : 32)];
        for (int b = 0; b < 4; ++b) data.push_back(static_cast<uint8_t>(word >> (8 * b)));
      }
    } else if (kind < 7) {
      const std::string text = kTexts[random() % std::size(kTexts)];
      data.insert(data.end(), text.begin(), text.end());
    } else if (kind < 8) {
      // A run of 64 to 575 bytes, all 0x00 or all 0xFF.
      data.insert(data.end(), 64 + random() % 512, random() % 2 ? 0x00 : 0xFF);
    } else {
      uint16_t value = static_cast<uint16_t>(random());
      // 64 little-endian 16-bit values stepping by 3; the step wraps, e.g. 0xFFFE is followed by
      // 0x0001.
      for (int i = 0; i < 64; ++i, value += 3) {
        data.push_back(static_cast<uint8_t>(value));
        data.push_back(static_cast<uint8_t>(value >> 8));
      }
    }
  }
  data.resize(end);
}

std::vector<uint8_t> FirmwareLike(size_t size) {
  std::mt19937 random(7);
  std::vector<uint8_t> data;
  data.reserve(size);
  AppendFirmwareLike(data, size, random);
  return data;
}

std::vector<uint8_t> RandomData(size_t size) {
  std::mt19937 random(11);
  std::vector<uint8_t> data(size);
  for (uint8_t& byte : data) byte = static_cast<uint8_t>(random());
  return data;
}

// A scratch folder for the compress tool's files, removed with its content.
struct ScratchFolder {
  ScratchFolder() {
    char pattern[] = "/tmp/lz-bench-XXXXXX";
    path = ::mkdtemp(pattern);
  }
  ~ScratchFolder() {
    // Removes the input, the compress tool's output (the input name with a trailing underscore)
    // and the expansion; rmdir then fails if anything else was left.
    for (const char* name : {"/data", "/data_", "/out"}) std::remove((path + name).c_str());
    ::rmdir(path.c_str());
  }
  std::string path;
};

std::vector<uint8_t> Compressed(const std::vector<uint8_t>& data) {
  ScratchFolder folder;
  std::ofstream(folder.path + "/data", std::ios::binary)
      .write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
  // An empty result from the compress tool leaves the compressed corpus empty.
  if (testsupport::CompressFile(folder.path + "/data").empty()) return {};
  std::ifstream in(folder.path + "/data_", std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

struct Corpus {
  std::vector<uint8_t> original;
  std::vector<uint8_t> compressed;
};

const Corpus& CorpusOf(int kind) {
  // Built once on first use; the fixed seeds make the second FirmwareLike or RandomData call
  // regenerate exactly the bytes of the first, so compressed matches original.
  static const Corpus firmware{FirmwareLike(kDataSize), Compressed(FirmwareLike(kDataSize))};
  static const Corpus random{RandomData(kDataSize), Compressed(RandomData(kDataSize))};
  // Argument 0 selects the firmware-like corpus, any other the random one.
  return kind == 0 ? firmware : random;
}

void Describe(benchmark::State& state, const Corpus& corpus, const std::vector<uint8_t>& out) {
  // Only the last iteration's output is compared.
  if (out != corpus.original) state.SkipWithError("expansion differs from the original");
  // Counted in expanded bytes, so the reported throughput is output per second.
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * corpus.original.size()));
  // Compressed size over original size, e.g. 3 MiB from 8 MiB gives 0.375.
  state.counters["ratio"] =
      static_cast<double>(corpus.compressed.size()) / static_cast<double>(corpus.original.size());
  state.SetLabel(state.range(0) == 0 ? "firmware-like" : "random");
}

void BM_OurDecoder(benchmark::State& state) {
  const Corpus& corpus = CorpusOf(static_cast<int>(state.range(0)));
  std::vector<uint8_t> out;
  // Reserved once so reallocation stays out of the timed loop; clear() below keeps the capacity.
  out.reserve(corpus.original.size());
  for (auto _ : state) {
    out.clear();
    // A fresh source each iteration, so decoding restarts at the first compressed byte.
    testsupport::MemorySource source(corpus.compressed);
    testsupport::VectorSink sink(&out);
    const platform::SzddOutcome outcome = platform::ExpandSzdd(source, sink);
    if (outcome.result != platform::SzddResult::kOk) state.SkipWithError("decoder failed");
    benchmark::DoNotOptimize(out.data());
  }
  Describe(state, corpus, out);
}
BENCHMARK(BM_OurDecoder)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_Libmspack(benchmark::State& state) {
  const Corpus& corpus = CorpusOf(static_cast<int>(state.range(0)));
  std::vector<uint8_t> out;
  out.reserve(corpus.original.size());
  for (auto _ : state) {
    out.clear();
    if (!testsupport::MspackExpand(corpus.compressed, &out))
      state.SkipWithError("libmspack failed");
    benchmark::DoNotOptimize(out.data());
  }
  Describe(state, corpus, out);
}
BENCHMARK(BM_Libmspack)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// A 64 MB firmware image expanded from file to file through the handles. The peak resident
// size (run this benchmark alone to read it) stays small: the image never sits in memory.
void BM_LzCopyFirmwareFile(benchmark::State& state) {
  ScratchFolder folder;
  {
    std::ofstream file(folder.path + "/data", std::ios::binary);
    std::mt19937 random(3);
    std::vector<uint8_t> chunk;
    // Written 1 MiB at a time from one generator, so the image is never whole in memory; 64 chunks
    // of exactly 1 MiB make kFirmwareSize.
    for (size_t written = 0; written < kFirmwareSize; written += chunk.size()) {
      chunk.clear();
      AppendFirmwareLike(chunk, 1024 * 1024, random);
      file.write(reinterpret_cast<const char*>(chunk.data()),
                 static_cast<std::streamsize>(chunk.size()));
    }
  }
  if (testsupport::CompressFile(folder.path + "/data").empty())
    state.SkipWithError("compress tool failed");
  for (auto _ : state) {
    // Both files are reopened each iteration, so every copy reads from the start and creates the
    // output again.
    const int source = platform::LZOpenFile(folder.path + "/data_", platform::kOfRead);
    const int target = platform::LZOpenFile(folder.path + "/out", platform::kOfCreate);
    // Anything but the full 64 MiB counted by LZCopy is reported as a failure.
    if (platform::LZCopy(source, target) != static_cast<long>(kFirmwareSize))
      state.SkipWithError("LZCopy failed");
    platform::LZClose(source);
    platform::LZClose(target);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kFirmwareSize));
  struct rusage usage;
  ::getrusage(RUSAGE_SELF, &usage);
  // ru_maxrss is the whole process's peak in KiB, so it includes earlier benchmarks' corpora
  // unless this benchmark runs alone.
  state.counters["peak_rss_mb"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
}
BENCHMARK(BM_LzCopyFirmwareFile)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
