// Our decoder against libmspack's on generated token streams.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "platform/lz/SzddDecoder.h"
#include "tests/platform/lz/SzddBuilder.h"
#include "tests/support/MemoryStreams.h"
#include "tests/support/MspackSzdd.h"

namespace {

using lztest::SzddBuilder;

// Tokens of every kind the format allows: literals, matches that overlap their own output,
// matches into the blank window of the start, matches a full window back and matches anywhere.
SzddBuilder RandomTokens(std::mt19937& random, size_t count) {
  SzddBuilder tokens;
  std::uniform_int_distribution<unsigned> percent(0, 99), byte(0, 255), length(3, 18);
  std::uniform_int_distribution<unsigned> near(1, 20), far(18, 4096), anywhere(0, 4095);
  for (size_t i = 0; i < count; ++i) {
    const unsigned writePosition = (4080 + tokens.ExpandedSize()) & 0xFFF;
    const unsigned kind = percent(random);
    if (kind < 40) {
      tokens.Literal(static_cast<uint8_t>(kind < 20 ? 'a' + byte(random) % 4 : byte(random)));
    } else if (kind < 60) {
      tokens.Match((writePosition - near(random)) & 0xFFF, length(random));
    } else if (kind < 80) {
      tokens.Match(anywhere(random), length(random));
    } else if (kind < 90) {
      tokens.Match(writePosition, length(random));
    } else {
      tokens.Match((writePosition - far(random)) & 0xFFF, length(random));
    }
  }
  return tokens;
}

void ExpectSameAsMspack(std::mt19937& random, size_t tokenCount, size_t piece) {
  const SzddBuilder tokens = RandomTokens(random, tokenCount);
  std::vector<uint8_t> data = tokens.Build();
  std::vector<uint8_t> expected;
  ASSERT_TRUE(testsupport::MspackExpand(data, &expected));
  ASSERT_EQ(expected.size(), tokens.ExpandedSize());
  lztest::SetSzddLength(data, static_cast<uint32_t>(expected.size()));

  std::vector<uint8_t> ours;
  testsupport::MemorySource source(data, piece);
  testsupport::VectorSink sink(&ours);
  const platform::SzddOutcome outcome = platform::ExpandSzdd(source, sink);
  ASSERT_EQ(outcome.result, platform::SzddResult::kOk) << tokenCount << " tokens";
  ASSERT_EQ(outcome.written, expected.size());
  ASSERT_TRUE(ours == expected) << tokenCount << " tokens, read piece " << piece;
}

TEST(SzddDifferential, ManySmallStreams) {
  std::mt19937 random(20240611);
  std::uniform_int_distribution<size_t> count(0, 3000);
  const size_t pieces[] = {1, 2, 3, 16, 17, 18, 1000, 65536, SIZE_MAX};
  for (int round = 0; round < 500; ++round) {
    ExpectSameAsMspack(random, count(random), pieces[round % std::size(pieces)]);
  }
}

// Several output blocks and input blocks, so that tokens and matches straddle both.
TEST(SzddDifferential, LargeStreams) {
  std::mt19937 random(77);
  for (const size_t piece : {size_t{7}, size_t{4093}, SIZE_MAX}) {
    ExpectSameAsMspack(random, 300000, piece);
  }
}

}  // namespace
