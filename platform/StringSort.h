// The string comparison of lstrcmpA under the Japanese locale: a word sort, as lists of names are
// sorted for a person, not a byte or a numeric sort.
//
// Texts are code page 932. Each character gets weights on several levels, compared one level
// after the other over the whole text:
//
//   1. the character itself: symbols, then digits, then letters (Latin, Greek, Cyrillic, other),
//      then kana, then ideographs. Digits are characters, so "10" sorts before "4". Full-width
//      letters, digits and symbols weigh like their narrow forms, half-width katakana like
//      full-width katakana, and a kana with a voicing mark like the plain kana;
//   2. voicing marks of kana (plain, voiced, semi-voiced);
//   3. case: a lower-case letter before its capital, a small kana before the plain one;
//   4. hiragana before katakana;
//   5. width: the usual form of a character before its variant (narrow Latin, full-width kana);
//   6. the hyphen and the apostrophe, which count on no other level ("co-op" sorts with "coop"):
//      a text without them first, then by their position and the apostrophe before the hyphen.
//
// Control characters weigh nothing. Texts equal on every level compare as 0.
//
// Chosen here: ideographs sort in the order of their code page 932 codes (the JIS order), and
// symbols outside ASCII in the order of their Unicode code points after the ASCII symbols.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace platform {

// The weights of one text, for sorting many texts without weighing each again.
struct SortKey {
  std::vector<uint32_t> primary;
  std::vector<uint8_t> voicing;
  std::vector<uint8_t> casing;
  std::vector<uint8_t> kanaType;
  std::vector<uint8_t> width;
  std::vector<uint32_t> special;  // position << 8 | weight of each hyphen and apostrophe
};

SortKey MakeSortKey(std::string_view cp932);

// Negative, zero or positive as a sorts before, with or after b.
int CompareSortKeys(const SortKey& a, const SortKey& b);

// lstrcmpA: negative, zero or positive.
int lstrcmpA(std::string_view a, std::string_view b);

}  // namespace platform
