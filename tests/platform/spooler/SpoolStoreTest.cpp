// The store's text form: values keep every byte, sections keep their order.
#include <gtest/gtest.h>

#include "platform/SystemRoot.h"
#include "platform/spooler/SpoolStore.h"
#include "tests/support/TempRoot.h"

namespace {

using namespace platform;

// Each value must encode to a single line with no CR or LF and decode back byte for byte,
// including an embedded NUL, literal percent-escape text and a double-byte sequence whose trail
// byte is a backslash.
TEST(SpoolStoreTest, ValuesKeepEveryByteAndBreakNoLine) {
  const std::string values[] = {
      "plain",
      "a\r\nb",
      "100% [x]=y;z",
      "\x83\x5C\x83\x74\x83\x67",  // double-byte text whose trail byte is "\"
      std::string("nul\0tab\t", 8),
      "%0D stays text",
  };
  for (const std::string& value : values) {
    const std::string encoded = EncodeStoreValue(value);
    EXPECT_EQ(encoded.find_first_of("\r\n"), std::string::npos) << value;
    EXPECT_EQ(DecodeStoreValue(encoded), value) << value;
  }
  // Encoding leaves such a double-byte pair untouched instead of escaping its trail byte.
  EXPECT_EQ(EncodeStoreValue("\x83\x5C"), "\x83\x5C");  // double-byte text stays readable
}

// Sections come back in the order they were written, not sorted. Key lookup ignores case, so
// "name" finds Name, and a missing key reads as empty.
TEST(SpoolStoreTest, RecordsSurviveTheFileInOrder) {
  StoreRecords records = {{"Printer2", {{"Name", "Zulu"}, {"Comment", "a\r\nb"}}},
                          {"Printer1", {{"Name", "[Alpha]"}, {"Port", "LPT1:"}}}};
  // With Printer1 and Printer2 already taken, NewSectionName yields Printer3.
  records.push_back({NewSectionName(records, "Printer"), {{"Name", "x=y"}}});
  EXPECT_EQ(records.back().section, "Printer3");
  const StoreRecords read = ParseStore(FormatStore(records));
  ASSERT_EQ(read.size(), 3u);
  EXPECT_EQ(read[0].Get("name"), "Zulu");
  EXPECT_EQ(read[0].Get("Comment"), "a\r\nb");
  EXPECT_EQ(read[1].Get("Name"), "[Alpha]");
  EXPECT_EQ(read[2].Get("Name"), "x=y");
  EXPECT_EQ(read[2].Get("Missing"), "");
}

// A temporary file next to printers.ini stands for a writer killed mid-write. EditStore must
// delete it, and its half-written record must not reach the store.
TEST(SpoolStoreTest, AChangeRemovesWhatAKilledWriterLeft) {
  testsupport::TempRoot root;
  const std::string leftover = platform::RootPath("spool") + "/printers.ini.~Qw3rty";
  testsupport::WriteFile(leftover, "[Printer1]\r\nName=Ha");
  ASSERT_TRUE(EditStore("printers.ini", [](StoreRecords& records) {
    records.push_back({"Printer1", {{"Name", "Office"}}});
    return true;
  }));
  EXPECT_FALSE(testsupport::FileExists(leftover));
  EXPECT_EQ(ReadStore("printers.ini").size(), 1u);
}

// ToHex writes uppercase digits while FromHex accepts either case; an empty string decodes to no
// bytes.
TEST(SpoolStoreTest, HexRoundTrip) {
  const std::vector<uint8_t> bytes = {0, 1, 0x7F, 0x80, 0xFF};
  EXPECT_EQ(ToHex(bytes), "00017F80FF");
  EXPECT_EQ(FromHex("00017f80FF"), bytes);
  EXPECT_TRUE(FromHex("").empty());
}

}  // namespace
