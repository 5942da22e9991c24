/*
 * Checks that FromCp932 and ToCp932 turn each byte string of a table into its paired UTF-8 text
 * and back again, and that a character ToCp932 cannot encode becomes '?' while the text around it
 * survives.
 */
#include "classlib/qt/QtText.h"

#include <gtest/gtest.h>

namespace {

// One table row: a label printed when a check fails, the code-page bytes, and the UTF-8 text those
// bytes must equal.
struct Case {
  const char* what;
  std::string cp932;
  const char* utf8;
};

const Case kCases[] = {
    {"half-width katakana", "\xB7\xAC\xDD\xBE\xD9", "ｷｬﾝｾﾙ"},
    {"full-width letters and kana", "\x82\x6C\x82\x72 \x82\x6F\x83\x53\x83\x56\x83\x62\x83\x4E",
     "ＭＳ Ｐゴシック"},
    {"trail byte 0x5C beside a real backslash", "C:\\\x95\x5C\x8E\xA6\\", "C:\\表示\\"},
    {"ASCII", "OK", "OK"},
    {"empty", "", ""},
};

TEST(QtText, ConvertsBothWays) {
  for (const Case& c : kCases) {
    const QString shown = QString::fromUtf8(c.utf8);
    EXPECT_EQ(FromCp932(c.cp932), shown) << c.what;
    EXPECT_EQ(ToCp932(shown), c.cp932) << c.what;
  }
}

TEST(QtText, TextOutsideTheCodePageBecomesQuestionMarks) {
  const std::string typed =
      ToCp932(QString::fromUtf8("A\xF0\x9F\x98\x80"
                                "B"));
  EXPECT_EQ(typed.front(), 'A');
  EXPECT_EQ(typed.back(), 'B');
  EXPECT_NE(typed.find('?'), std::string::npos);
}

}  // namespace
