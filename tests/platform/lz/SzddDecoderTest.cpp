/*
 * Tests ExpandSzdd on in-memory data built token by token with SzddBuilder, read through a
 * MemorySource given a piece size and written into a VectorSink. The cases cover header fields,
 * literal and match expansion in the 4096-byte window, a file written by the compress tool, and
 * each failure the outcome reports: not SZDD, truncated, unknown algorithm, length mismatch, read
 * failure and write failure.
 */
#include "platform/lz/SzddDecoder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/platform/lz/SzddBuilder.h"
#include "tests/support/MemoryStreams.h"

namespace {

using lztest::SzddBuilder;
using platform::ExpandSzdd;
using platform::SzddOutcome;
using platform::SzddResult;
using testsupport::MemorySource;
using testsupport::VectorSink;

struct Expansion {
  SzddOutcome outcome;
  std::string text;
};

// The piece size is handed to MemorySource. ExpandsTokens passes 1 and 5 so that tokens are split
// across reads.
Expansion Expand(const std::vector<uint8_t>& data, size_t piece = SIZE_MAX) {
  std::vector<uint8_t> out;
  MemorySource source(data, piece);
  VectorSink sink(&out);
  Expansion expansion{ExpandSzdd(source, sink), {}};
  expansion.text.assign(out.begin(), out.end());
  return expansion;
}

std::string Pattern(size_t size) {
  std::string text;
  // Cycling through 23 letters makes neighbouring bytes differ. A match that reads the wrong
  // window position therefore shows up in the text.
  for (size_t i = 0; i < size; ++i) text += static_cast<char>('A' + i % 23);
  return text;
}

TEST(SzddHeader, FieldsAreRead) {
  const std::vector<uint8_t> data = SzddBuilder().Build(0x12345678);
  ASSERT_TRUE(platform::HasSzddMagic(data.data(), data.size()));
  // The magic is eight bytes long, so a seven-byte buffer cannot contain it.
  EXPECT_FALSE(platform::HasSzddMagic(data.data(), 7));
  const platform::SzddHeader header = platform::ParseSzddHeader(data.data());
  EXPECT_EQ(header.mode, 'A');
  EXPECT_EQ(header.missingChar, 'X');
  EXPECT_EQ(header.length, 0x12345678u);
}

struct ExpandCase {
  const char* name;
  SzddBuilder tokens;
  std::string expected;
};

TEST(SzddDecoder, ExpandsTokens) {
  const std::string pattern = Pattern(4096);
  // Match positions are window positions. Writing starts at 4080, and positions not yet written
  // read as blanks, so 'x' then Match(0, 5) gives "x" plus five spaces. In "overlapping period of
  // three", "abc" fills positions 4080 to 4082, and an 18-byte match at 4080 reads bytes as it
  // writes them, producing 21 characters. In "match across the window's end", 20 literals fill
  // positions 4080 to 4095 and then 0 to 3, so Match(4094, 5) reads pattern[14] to pattern[18].
  const ExpandCase cases[] = {
      {"literals", SzddBuilder().Literals("hello, world"), "hello, world"},
      {"nothing", SzddBuilder(), ""},
      {"match into the initial blanks", SzddBuilder().Literal('x').Match(0, 5).Literal('y'),
       "x     y"},
      // The first byte is written at window position 4080; a match one behind repeats it.
      {"overlapping run", SzddBuilder().Literal('a').Match(4080, 10), std::string(11, 'a')},
      {"overlapping period of three", SzddBuilder().Literals("abc").Match(4080, 18),
       "abcabcabcabcabcabcabc"},
      {"non-overlapping copy", SzddBuilder().Literals("0123456789abcdefghijk").Match(4080, 18),
       "0123456789abcdefghijk0123456789abcdefgh"},
      // After a whole window the write position is back at 4080: a match there reaches a full
      // window back.
      {"match a full window back", SzddBuilder().Literals(pattern).Match(4080, 3),
       pattern + pattern.substr(0, 3)},
      {"match across the window's end",
       SzddBuilder().Literals(pattern.substr(0, 20)).Match(4094, 5),
       pattern.substr(0, 20) + pattern.substr(14, 5)},
  };
  for (const ExpandCase& test : cases) {
    // Every case must give the same result with 1-byte reads, 5-byte reads and one whole read.
    for (const size_t piece : {size_t{1}, size_t{5}, SIZE_MAX}) {
      const Expansion expansion = Expand(test.tokens.Build(), piece);
      EXPECT_EQ(expansion.outcome.result, SzddResult::kOk) << test.name << ", piece " << piece;
      EXPECT_EQ(expansion.text, test.expected) << test.name << ", piece " << piece;
      EXPECT_EQ(expansion.outcome.written, test.expected.size()) << test.name;
    }
  }
}

// The compress tool's own output for "hello hello hello world\n": the last control byte
// announces three matches that never come.
TEST(SzddDecoder, ExpandsCompressToolOutput) {
  const std::vector<uint8_t> data = {0x53, 0x5a, 0x44, 0x44, 0x88, 0xf0, 0x27, 0x33, 0x41, 0x00,
                                     0x18, 0x00, 0x00, 0x00, 0xbf, 0x68, 0x65, 0x6c, 0x6c, 0x6f,
                                     0x20, 0xf0, 0xf9, 0x77, 0x1f, 0x6f, 0x72, 0x6c, 0x64, 0x0a};
  const Expansion expansion = Expand(data);
  EXPECT_EQ(expansion.outcome.result, SzddResult::kOk);
  EXPECT_EQ(expansion.text, "hello hello hello world\n");
}

// An empty file as the compress tool writes it: length 0, one literal.
TEST(SzddDecoder, EmptyFileWithStrayLiteralExpandsToNothing) {
  // The header states length 0 while the single literal expands to one byte. The decoder must
  // write nothing and still return kOk.
  const Expansion empty = Expand(SzddBuilder().Literal(0).Build(0));
  EXPECT_EQ(empty.outcome.result, SzddResult::kOk);
  EXPECT_EQ(empty.text, "");
}

struct FailureCase {
  const char* name;
  std::vector<uint8_t> data;
  SzddResult expected;
};

std::vector<uint8_t> WithoutLastByte(std::vector<uint8_t> data) {
  data.pop_back();
  return data;
}

std::vector<uint8_t> WithMode(std::vector<uint8_t> data, uint8_t mode) {
  data[8] = mode;
  return data;
}

TEST(SzddDecoder, RejectsDamagedData) {
  const SzddBuilder text = SzddBuilder().Literals("some text to expand");
  const std::vector<uint8_t> header = text.Build();
  // The header is 14 bytes, so "header cut short" keeps the magic but only half of the length
  // field. Plain and empty data are rejected as not SZDD rather than as truncated.
  const FailureCase cases[] = {
      {"plain data",
       {'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd', '!', '!', '!'},
       SzddResult::kNotSzdd},
      {"empty data", {}, SzddResult::kNotSzdd},
      {"header cut short", std::vector<uint8_t>(header.begin(), header.begin() + 12),
       SzddResult::kTruncated},
      {"unknown mode", WithMode(text.Build(), 'B'), SzddResult::kUnknownAlgorithm},
      {"match cut after its first byte",
       WithoutLastByte(SzddBuilder().Literal('a').Match(0, 3).Build()), SzddResult::kTruncated},
      {"longer stated than expanded", text.Build(text.ExpandedSize() + 1),
       SzddResult::kLengthMismatch},
      // "abcdefgh" is one whole group, "i" starts another: the excess is no stray ending.
      {"shorter stated than expanded", SzddBuilder().Literals("abcde").Build(4),
       SzddResult::kLengthMismatch},
      {"zero stated, more than one group", SzddBuilder().Literals("abcdefghi").Build(0),
       SzddResult::kLengthMismatch},
  };
  for (const FailureCase& test : cases) {
    const Expansion expansion = Expand(test.data);
    EXPECT_EQ(expansion.outcome.result, test.expected) << test.name;
  }
}

TEST(SzddDecoder, OutputPastTheStatedLengthNeverReachesTheSink) {
  SzddBuilder tokens;
  // Each iteration expands to 19 bytes, one literal plus an 18-byte match of it, about 1.9 million
  // bytes in all against a stated length of 1000.
  for (int i = 0; i < 100000; ++i) tokens.Literal('a').Match(4080, 18);
  const uint32_t stated = 1000;
  std::vector<uint8_t> out;
  std::vector<uint8_t> data = tokens.Build(stated);
  MemorySource source(data);
  VectorSink sink(&out, stated);  // a larger write would fail as kWriteFailed
  const SzddOutcome outcome = ExpandSzdd(source, sink);
  EXPECT_EQ(outcome.result, SzddResult::kLengthMismatch);
  EXPECT_LE(out.size(), stated);
}

TEST(SzddDecoder, ReportsReadAndWriteFailures) {
  SzddBuilder tokens;
  // Each iteration expands to 21 bytes, 4.2 million in all, so the expansion runs well past a
  // single window.
  for (int i = 0; i < 200000; ++i) tokens.Literals("xyz").Match(4080, 18);
  const std::vector<uint8_t> data = tokens.Build();
  {
    std::vector<uint8_t> out;
    // This source is set up to fail partway through the data, and the decoder must report that as
    // kReadFailed.
    MemorySource source(data, 4096, 100000);
    VectorSink sink(&out);
    EXPECT_EQ(ExpandSzdd(source, sink).result, SzddResult::kReadFailed);
  }
  {
    std::vector<uint8_t> out;
    MemorySource source(data);
    // With a sink limit of 0, the first write already fails.
    VectorSink sink(&out, 0);
    EXPECT_EQ(ExpandSzdd(source, sink).result, SzddResult::kWriteFailed);
  }
}

}  // namespace
