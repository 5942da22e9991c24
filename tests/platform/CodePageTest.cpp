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

// Host text shown as code page 932: what it carries stays readable, the rest is spelled so that
// no two host texts give one text and the spelling turns back into the host text.
TEST(CodePage, HostTextIsSpelledReversibly) {
  struct Case {
    std::string host;
    std::string shown;
  } cases[] = {
      {"ORVELLA Color Lumetra QZ", "ORVELLA Color Lumetra QZ"},
      {"/tmp/ダウンロード/版100.QZF", "/tmp/" + platform::Utf8ToCp932("ダウンロード/版100.QZF")},
      {"büro-1", "b%C3%BCro-1"},
      {"bäro-1", "b%C3%A4ro-1"},
      {"50%", "50%25"},
      {"b%C3%BCro-1", "b%25C3%25BCro-1"},  // a name that looks spelled already
      {"波〜線", platform::Utf8ToCp932("波") + "%E3%80%9C" + platform::Utf8ToCp932("線")},
      {"x\xFF\xC3y\xE3\x83", "x%FF%C3y%E3%83"},  // bytes that are not UTF-8
      {"a?b", "a?b"},
  };
  for (const Case& c : cases) {
    const std::string shown = platform::HostToCp932(c.host);
    EXPECT_EQ(shown, c.shown) << c.host;
    EXPECT_EQ(platform::Cp932ToHost(shown), c.host) << c.host;
  }
}

TEST(CodePage, OnlyTwoHexDigitsAfterAPercentAreASpelling) {
  EXPECT_EQ(platform::Cp932ToHost("50%"), "50%");
  EXPECT_EQ(platform::Cp932ToHost("%4"), "%4");
  EXPECT_EQ(platform::Cp932ToHost("%G1%41"), "%G1A");
  EXPECT_EQ(platform::Cp932ToHost("\x81"), "?");  // not code page 932
}

}  // namespace
