#include "platform/StringSort.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "platform/CodePage.h"

namespace {

using Strings = std::vector<std::string>;

Strings ToCp932(const Strings& utf8) {
  Strings out;
  for (const std::string& text : utf8) out.push_back(platform::Utf8ToCp932(text));
  return out;
}

// Every pair of the list compares in the list's order, both ways round.
void ExpectAscending(const Strings& utf8) {
  const Strings texts = ToCp932(utf8);
  for (size_t i = 0; i < texts.size(); ++i) {
    EXPECT_EQ(platform::lstrcmpA(texts[i], texts[i]), 0) << utf8[i];
    for (size_t j = i + 1; j < texts.size(); ++j) {
      EXPECT_LT(platform::lstrcmpA(texts[i], texts[j]), 0) << utf8[i] << " < " << utf8[j];
      EXPECT_GT(platform::lstrcmpA(texts[j], texts[i]), 0) << utf8[j] << " > " << utf8[i];
    }
  }
}

TEST(StringSort, WordSortOfLatinNames) {
  ExpectAscending({"_underscore", "~tilde", "10th floor", "1st floor", "a", "A", "a b", "ab", "a'b",
                   "a-b", "b"});
}

TEST(StringSort, DigitsAreCharactersNotNumbers) {
  ExpectAscending({"Office Printer 10", "Office Printer 4"});
}

TEST(StringSort, SymbolsBeforeDigitsAndHyphenLast) {
  ExpectAscending({"Printer (Copy 1)", "Printer 2", "Printer_2", "Printer2", "Printer-2"});
}

TEST(StringSort, FullWidthKatakanaThenHalfWidthThenIdeographs) {
  ExpectAscending({"プリンタ", "ﾌﾟﾘﾝﾀ", "印刷機"});
}

TEST(StringSort, KanaByTheirLettersThenMarks) {
  // Voicing counts only after the letters: "はな" and "ばか" sort by な and か.
  ExpectAscending({"あ", "か", "ばか", "はな", "ぱん", "ん"});
  ExpectAscending({"はし", "ばし", "ぱし"});
  ExpectAscending({"しょう", "しよう"});  // a small kana before the plain one
}

TEST(StringSort, WidthAndCaseVariantsWeighAlike) {
  // Full-width letters sort with the narrow ones, after them at the last levels only.
  ExpectAscending({"abc", "ＡＢＣ", "abd"});
  ExpectAscending({"ひらがな", "ヒラガナ", "ﾋﾗｶﾞﾅ"});
}

TEST(StringSort, DoubleByteTrailBytesAreNotLetters) {
  // 0x83 0x61 ("ア" family) has the trail byte "a"; it is a kana, after every Latin letter.
  const std::string kana = "\x83\x61";
  EXPECT_GT(platform::lstrcmpA(kana, "z"), 0);
  EXPECT_LT(platform::lstrcmpA("a", kana), 0);
}

TEST(StringSort, ControlCharactersWeighNothing) {
  EXPECT_EQ(platform::lstrcmpA("ab", "a\tb"), 0);
  EXPECT_EQ(platform::lstrcmpA("", ""), 0);
  EXPECT_LT(platform::lstrcmpA("", "a"), 0);
}

TEST(StringSort, SortingAMixedListGivesTheWordOrder) {
  const Strings expected = ToCp932({"_underscore",
                                    "~tilde",
                                    "10th floor",
                                    "1st floor",
                                    "a",
                                    "A",
                                    "a b",
                                    "ab",
                                    "a'b",
                                    "a-b",
                                    "b",
                                    "Office Printer 10",
                                    "Office Printer 4",
                                    "Printer (Copy 1)",
                                    "Printer 2",
                                    "Printer_2",
                                    "Printer2",
                                    "Printer-2",
                                    "プリンタ",
                                    "ﾌﾟﾘﾝﾀ",
                                    "印刷機"});
  Strings shuffled = expected;
  std::shuffle(shuffled.begin(), shuffled.end(), std::mt19937(13));
  std::sort(shuffled.begin(), shuffled.end(), [](const std::string& a, const std::string& b) {
    return platform::lstrcmpA(a, b) < 0;
  });
  EXPECT_EQ(shuffled, expected);
  // Byte order would put every capital first and "Printer-2" before "Printer2".
  Strings bytes = expected;
  std::sort(bytes.begin(), bytes.end());
  EXPECT_NE(bytes, expected);
}

}  // namespace
