#include "platform/lz/Lz.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <thread>
#include <vector>

#include "platform/ErrorCodes.h"
#include "platform/LastError.h"
#include "tests/support/Mscompress.h"
#include "tests/support/TempRoot.h"

namespace {

using namespace platform;
using testsupport::ReadFile;
using testsupport::TempRoot;
using testsupport::WriteFile;

// Expands through the handles as the programs do, returning LZCopy's result.
long CopyThroughLz(const std::string& from, const std::string& to) {
  const int source = LZOpenFile(from, kOfRead);
  const int destination = LZOpenFile(to, kOfCreate);
  // Closing both handles also releases the one that did open. The value -100 marks a failed open,
  // as distinct from a result returned by LZCopy.
  if (source < 0 || destination < 0) {
    LZClose(source);
    LZClose(destination);
    return -100;
  }
  const long result = LZCopy(source, destination);
  LZClose(source);
  LZClose(destination);
  return result;
}

std::string RandomBytes(size_t size, uint32_t seed) {
  std::mt19937 random(seed);
  std::string bytes(size, '\0');
  for (char& c : bytes) c = static_cast<char>(random());
  return bytes;
}

// Firmware-like: long runs of filler, repeated records and some noise.
std::string BinaryWithRuns() {
  std::string bytes;
  for (int block = 0; block < 40; ++block) {
    // Each block's zero run grows by 97 bytes, from 3000 in block 0 to 6783 in block 39. Seeding
    // the noise by block number makes every call return the same bytes.
    bytes.append(3000 + block * 97, '\0');
    bytes.append(1500, '\xFF');
    for (int record = 0; record < 50; ++record) bytes += "\x01\x02REC" + std::to_string(record);
    bytes += RandomBytes(300, block);
  }
  return bytes;
}

std::string SmallText() {
  std::string text;
  for (int line = 0; line < 12; ++line)
    text += "Line " + std::to_string(line) + ": firmware notes\r\n";
  return text;
}

struct Fixture {
  const char* name;
  std::string content;
};

TEST(Lz, ExpandsWhatTheCompressToolWrote) {
  TempRoot root;
  // EMPTY.BIN checks a zero-length original. WINDOW.BIN is 4096 bytes whose first 2048 are 'w',
  // matching the size of the expansion window.
  const Fixture fixtures[] = {
      {"SMALL.TXT", SmallText()},
      {"EMPTY.BIN", ""},
      {"WINDOW.BIN", RandomBytes(4096, 1).replace(0, 2048, std::string(2048, 'w'))},
      {"RUNS.BIN", BinaryWithRuns()},
      {"RANDOM.BIN", RandomBytes(300000, 2)},
  };
  for (const Fixture& fixture : fixtures) {
    const std::string original = root.File(std::string("TEMP/") + fixture.name);
    WriteFile(original, fixture.content);
    ASSERT_FALSE(testsupport::CompressFile(original).empty()) << fixture.name;
    const std::string target = std::string("C:\\TEMP\\") + fixture.name + ".OUT";
    // On success LZCopy returns the number of bytes written, so the result must equal the
    // original's size.
    EXPECT_EQ(CopyThroughLz(std::string("C:\\TEMP\\") + fixture.name + "_", target),
              static_cast<long>(fixture.content.size()))
        << fixture.name;
    EXPECT_TRUE(ReadFile(root.File(std::string("TEMP/") + fixture.name + ".OUT")) ==
                fixture.content)
        << fixture.name;
  }
}

TEST(Lz, CopiesOtherFilesUnchanged) {
  TempRoot root;
  // None of these inputs has a complete SZDD header: each is too short, plain, or matches only the
  // start of the magic. Each must therefore come out unchanged, and the 700000-byte one must come
  // out whole.
  const Fixture fixtures[] = {
      {"plain", SmallText() + RandomBytes(700000, 3)},
      {"empty", ""},
      {"shorter than a header", "SZ"},
      {"nearly the magic", std::string("SZDD\x88\xF0\x27\x34", 8) + "A\0\x10\0\0\0rest"},
      {"the magic's first bytes only", std::string("SZDD\x88\xF0", 6)},
  };
  for (const Fixture& fixture : fixtures) {
    WriteFile(root.File("TEMP/in"), fixture.content);
    EXPECT_EQ(CopyThroughLz(root.File("TEMP/in"), root.File("TEMP/out")),
              static_cast<long>(fixture.content.size()))
        << fixture.name;
    EXPECT_TRUE(ReadFile(root.File("TEMP/out")) == fixture.content) << fixture.name;
  }
}

TEST(Lz, CreateReplacesTheTargetsContent) {
  TempRoot root;
  WriteFile(root.File("TEMP/in"), "short");
  WriteFile(root.File("TEMP/out"), std::string(10000, 'o'));
  // A 5-byte source over a 10000-byte target must leave exactly 5 bytes, so kOfCreate has to
  // truncate the target rather than overwrite it in place.
  EXPECT_EQ(CopyThroughLz("C:\\TEMP\\IN", "C:\\TEMP\\OUT"), 5);
  EXPECT_EQ(ReadFile(root.File("TEMP/out")), "short");
}

std::string Cut(const std::string& data, size_t size) { return data.substr(0, size); }

std::string Patched(std::string data, size_t at, char value) {
  data[at] = value;
  return data;
}

TEST(Lz, DamagedCompressedFilesFail) {
  TempRoot root;
  const std::string original = BinaryWithRuns();
  WriteFile(root.File("TEMP/fw.bin"), original);
  // These are the bytes of the file CompressFile wrote, which the cases below cut or patch.
  const std::string compressed = ReadFile(testsupport::CompressFile(root.File("TEMP/fw.bin")));
  ASSERT_GT(compressed.size(), 1000u);
  struct Damage {
    const char* name;
    std::string data;
    long expected;
  };
  // The header offsets follow SzddBuilder: byte 8 is the mode, and bytes 10 to 13 are the
  // little-endian stated length. Adding or subtracting one at byte 10, or zeroing byte 12, makes
  // the stated size disagree with what the tokens expand to.
  const Damage damages[] = {
      {"header cut", Cut(compressed, 11), kLzErrorRead},
      {"data cut in the middle", Cut(compressed, compressed.size() / 2), kLzErrorBadValue},
      {"last byte missing", Cut(compressed, compressed.size() - 1), 0},
      {"length one more", Patched(compressed, 10, static_cast<char>(compressed[10] + 1)),
       kLzErrorBadValue},
      {"length one less", Patched(compressed, 10, static_cast<char>(compressed[10] - 1)),
       kLzErrorBadValue},
      {"length much less", Patched(compressed, 12, 0), kLzErrorBadValue},
      {"unknown mode", Patched(compressed, 8, 'Q'), kLzErrorUnknownAlg},
  };
  for (const Damage& damage : damages) {
    WriteFile(root.File("TEMP/fw.bi_"), damage.data);
    const long result = CopyThroughLz(root.File("TEMP/fw.bi_"), root.File("TEMP/out"));
    // An expected value of 0 marks the case where losing the final byte may show either as a short
    // read or as a length mismatch, so either code passes.
    if (damage.expected == 0) {
      EXPECT_TRUE(result == kLzErrorRead || result == kLzErrorBadValue) << damage.name << result;
    } else {
      EXPECT_EQ(result, damage.expected) << damage.name;
    }
  }
}

TEST(Lz, UnreadableSourcesAndUnwritableTargetsFail) {
  TempRoot root;
  WriteFile(root.File("TEMP/in"), "data");

  EXPECT_EQ(LZOpenFile("C:\\TEMP\\MISSING", kOfRead), -1);
  // Each failing open returns -1 and sets the last error, which is checked before any other call
  // can change it.
  EXPECT_EQ(GetLastError(), kErrorFileNotFound);
  // Folders and devices are no sources: /dev/zero would expand without end.
  for (const char* source : {"C:\\TEMP", "/dev/zero"}) {
    EXPECT_EQ(LZOpenFile(source, kOfRead), -1) << source;
    EXPECT_EQ(GetLastError(), kErrorAccessDenied) << source;
  }
  EXPECT_EQ(LZOpenFile("C:\\NO-SUCH-FOLDER\\OUT", kOfCreate), -1);
  EXPECT_EQ(GetLastError(), kErrorPathNotFound);
  // This mode value is refused as a bad parameter, even though the path exists.
  EXPECT_EQ(LZOpenFile("C:\\TEMP\\IN", 0x0002), -1);
  EXPECT_EQ(GetLastError(), kErrorInvalidParameter);

  // A device that refuses every byte.
  EXPECT_EQ(CopyThroughLz("C:\\TEMP\\IN", "/dev/full"), kLzErrorWrite);
  EXPECT_EQ(GetLastError(), kErrorDiskFull);
}

TEST(Lz, HandlesMustBeOpenTheRightWay) {
  TempRoot root;
  WriteFile(root.File("TEMP/in"), "data");
  const int source = LZOpenFile("C:\\TEMP\\IN", kOfRead);
  const int target = LZOpenFile("C:\\TEMP\\OUT", kOfCreate);
  ASSERT_GE(source, 0);
  ASSERT_GE(target, 0);
  EXPECT_NE(source, target);
  // Handles are checked by role. A target opened with kOfCreate is refused as input, and a source
  // opened with kOfRead is refused as output.
  EXPECT_EQ(LZCopy(target, target), kLzErrorBadInHandle);
  EXPECT_EQ(LZCopy(source, source), kLzErrorBadOutHandle);
  EXPECT_EQ(LZCopy(source, target), 4);
  LZClose(source);
  // A closed handle is refused like an unknown number such as -5. When both handles are bad, the
  // input error is the one reported.
  EXPECT_EQ(LZCopy(source, target), kLzErrorBadInHandle);
  LZClose(target);
  EXPECT_EQ(LZCopy(-5, 12345), kLzErrorBadInHandle);
  LZClose(target);  // a second close is harmless
}

TEST(Lz, ThreadsUseTheirOwnHandlesAtOnce) {
  TempRoot root;
  const std::string original = BinaryWithRuns();
  WriteFile(root.File("TEMP/fw.bin"), original);
  const std::string compressed = testsupport::CompressFile(root.File("TEMP/fw.bin"));
  std::vector<long> results(4);
  std::vector<std::thread> threads;
  // Each thread writes only its own slot of results and its own target file. It stops early once a
  // round returns a negative result, so that the first failure is kept.
  for (size_t t = 0; t < results.size(); ++t) {
    threads.emplace_back([&, t] {
      for (int round = 0; round < 20 && results[t] >= 0; ++round) {
        results[t] = CopyThroughLz(compressed, root.File("TEMP/out" + std::to_string(t)));
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  for (size_t t = 0; t < results.size(); ++t) {
    EXPECT_EQ(results[t], static_cast<long>(original.size()));
    EXPECT_TRUE(ReadFile(root.File("TEMP/out" + std::to_string(t))) == original);
  }
}

}  // namespace
