#include "platform/CodePage.h"

#include <gtest/gtest.h>

namespace {

TEST(CodePage, HalfWidthKatakanaRoundTrips) {
  const std::string utf8 = "ﾌｧｰﾑｳｪｱﾀﾞｳﾝﾛｰﾄﾞﾃﾞｰﾀ";
  const std::string cp932 = platform::Utf8ToCp932(utf8);
  // One byte per half-width katakana, 0xA1..0xDF.
  EXPECT_EQ(cp932, "\xCC\xA7\xB0\xD1\xB3\xAA\xB1\xC0\xDE\xB3\xDD\xDB\xB0\xC4\xDE\xC3\xDE\xB0\xC0");
  EXPECT_EQ(platform::Cp932ToUtf8(cp932), utf8);
}

TEST(CodePage, FullWidthTextRoundTrips) {
  const std::string utf8 = "ＭＳ Ｐゴシック";
  const std::string cp932 = platform::Utf8ToCp932(utf8);
  EXPECT_EQ(cp932, "\x82\x6C\x82\x72\x20\x82\x6F\x83\x53\x83\x56\x83\x62\x83\x4E");
  EXPECT_EQ(platform::Cp932ToUtf8(cp932), utf8);
}

TEST(CodePage, UnconvertibleBytesBecomeQuestionMarks) {
  EXPECT_EQ(platform::Cp932ToUtf8("a\x81"), "a?");  // a lead byte without its trail byte
  EXPECT_EQ(platform::Utf8ToCp932("x\xFFy"), "x?y");
}

TEST(CodePage, CaseFoldingLeavesTrailBytesAlone) {
  // 83 61 is a double-byte character whose trail byte is "a"; 83 41 is another one.
  EXPECT_FALSE(platform::EqualsNoCase("\x83\x61", "\x83\x41"));
  EXPECT_TRUE(platform::EqualsNoCase("Driver \x83\x61", "DRIVER \x83\x61"));
  EXPECT_EQ(platform::FoldCase("ab\x83\x61z"), "AB\x83\x61Z");
  EXPECT_FALSE(platform::EqualsNoCase("abc", "abcd"));
}

}  // namespace
