// Feeds arbitrary bytes to the SZDD decoder. Besides the sanitizers' checks: nothing past the
// stated length reaches the sink, a success delivers exactly the stated length, and a success
// matches libmspack's expansion of the same data.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/lz/SzddDecoder.h"
#include "tests/support/MemoryStreams.h"
#include "tests/support/MspackSzdd.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  // The first byte sets how the source splits its reads, so tokens straddle them.
  const size_t piece = data[0] == 0 ? SIZE_MAX : data[0];
  const std::vector<uint8_t> input(data + 1, data + size);

  std::vector<uint8_t> out;
  testsupport::MemorySource source(input, piece);
  testsupport::VectorSink sink(&out);
  const platform::SzddOutcome outcome = platform::ExpandSzdd(source, sink);
  if (outcome.written != out.size()) __builtin_trap();
  if (input.size() < platform::kSzddHeaderSize) return 0;

  const uint32_t stated = platform::ParseSzddHeader(input.data()).length;
  if (out.size() > stated) __builtin_trap();
  if (outcome.result != platform::SzddResult::kOk) return 0;
  if (out.size() != stated) __builtin_trap();
  // An empty expansion may drop the compress tool's stray literal, which libmspack keeps.
  if (stated != 0) {
    std::vector<uint8_t> reference;
    if (!testsupport::MspackExpand(input, &reference) || reference != out) __builtin_trap();
  }
  return 0;
}
