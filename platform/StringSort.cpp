#include "platform/StringSort.h"

#include <iconv.h>

#include <algorithm>
#include <string>

#include "platform/CodePage.h"

namespace platform {

namespace {

// Classes of the primary weight, in sort order (the top byte of the weight).
enum WeightClass : uint32_t {
  kSymbol = 1,
  kDigit = 2,
  kLatin = 3,
  kGreek = 4,
  kCyrillic = 5,
  kOtherLetter = 6,
  kKana = 7,
  kIdeograph = 8,
};

constexpr uint32_t Weight(WeightClass weightClass, uint32_t value) {
  return weightClass << 24 | value;
}

// The ASCII symbols in their sort order; the hyphen and the apostrophe are not among them.
constexpr std::string_view kAsciiSymbolOrder = " !\"#$%&()*,./:;?@[\\]^_`{|}~+<=>";

constexpr uint8_t kSpecialApostrophe = 1;
constexpr uint8_t kSpecialHyphen = 2;

// Plain (n), small (s), voiced (v) and semi-voiced (p) hiragana from U+3041 to U+3096.
constexpr std::string_view kHiraganaKinds =
    "snsnsnsnsn"
    "nvnvnvnvnv"
    "nvnvnvnvnv"
    "nvnv"
    "snv"
    "nvnv"
    "nnnnn"
    "nvpnvpnvpnvpnvp"
    "nnnnn"
    "snsnsn"
    "nnnnn"
    "sn"
    "nnnn"
    "vss";

constexpr char32_t kHiraganaFirst = 0x3041;
constexpr char32_t kHiraganaLast = 0x3096;
constexpr char32_t kKatakanaOffset = 0x60;

// Half-width katakana U+FF66 to U+FF9D as their full-width forms.
constexpr std::u32string_view kHalfWidthKatakana =
    U"ヲァィゥェォャュョッーアイウエオカキクケコサシスセソタチツテトナニヌネノハヒフヘホマミムメモ"
    U"ヤユヨラリルレロワン";

// Half-width katakana punctuation U+FF61 to U+FF65.
constexpr std::u32string_view kHalfWidthPunctuation = U"。「」、・";

struct Character {
  char32_t code = 0;   // Unicode
  uint32_t cp932 = 0;  // the code page 932 code, one or two bytes
};

struct Weights {
  uint32_t primary = 0;
  uint8_t voicing = 0;
  uint8_t casing = 0;
  uint8_t kanaType = 0;
  uint8_t width = 0;
};

// Each character of the text with its Unicode code point.
std::vector<Character> Characters(std::string_view cp932) {
  std::vector<Character> characters;
  iconv_t cd = iconv_open("UTF-32LE", "CP932");
  for (size_t i = 0; i < cp932.size();) {
    const auto lead = static_cast<unsigned char>(cp932[i]);
    const size_t length = IsDbcsLeadByte(lead) && i + 1 < cp932.size() ? 2 : 1;
    Character c;
    for (size_t k = 0; k < length; ++k) {
      c.cp932 = c.cp932 << 8 | static_cast<unsigned char>(cp932[i + k]);
    }
    char in[2] = {cp932[i], length == 2 ? cp932[i + 1] : '\0'};
    unsigned char out[8] = {};
    char* inPtr = in;
    char* outPtr = reinterpret_cast<char*>(out);
    size_t inLeft = length;
    size_t outLeft = sizeof out;
    if (cd != reinterpret_cast<iconv_t>(-1) &&
        iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft) != static_cast<size_t>(-1) &&
        outLeft <= sizeof out - 4) {
      c.code = static_cast<char32_t>(out[0] | out[1] << 8 | out[2] << 16 | out[3] << 24);
    } else {
      c.code = 0xE000 + c.cp932;  // an unmapped code weighs as an unknown symbol of its own
    }
    characters.push_back(c);
    i += length;
  }
  if (cd != reinterpret_cast<iconv_t>(-1)) iconv_close(cd);
  return characters;
}

bool IsControl(char32_t c) { return c < 0x20 || c == 0x7F; }

// The special weight of a character that weighs only on the last level, or 0.
uint8_t SpecialWeight(char32_t c) {
  switch (c) {
    case U'\'':
    case U'＇':
      return kSpecialApostrophe;
    case U'-':
    case U'－':
      return kSpecialHyphen;
    default:
      return 0;
  }
}

Weights SymbolWeights(char32_t c) {
  const size_t rank = c < 0x80 ? kAsciiSymbolOrder.find(static_cast<char>(c)) : std::string::npos;
  if (rank != std::string::npos) return {Weight(kSymbol, static_cast<uint32_t>(rank))};
  return {Weight(kSymbol, 0x100 + static_cast<uint32_t>(c))};
}

Weights AsciiWeights(char32_t c) {
  if (c >= U'0' && c <= U'9') return {Weight(kDigit, c - U'0')};
  if (c >= U'a' && c <= U'z') return {Weight(kLatin, c - U'a')};
  if (c >= U'A' && c <= U'Z') return {Weight(kLatin, c - U'A'), 0, 1};
  return SymbolWeights(c);
}

// A hiragana (or a katakana moved to its hiragana) as its plain kana and marks.
Weights HiraganaWeights(char32_t c) {
  char32_t base = c;
  uint8_t voicing = 0;
  uint8_t casing = 1;  // the plain kana is the "capital"; a small kana sorts first
  const size_t index = c - kHiraganaFirst;
  const char kind = index < kHiraganaKinds.size() ? kHiraganaKinds[index] : 's';
  switch (kind) {
    case 's':
      casing = 0;
      base = c == U'ゕ' ? U'か' : c == U'ゖ' ? U'け' : c + 1;
      break;
    case 'v':
      voicing = 1;
      base = c == U'ゔ' ? U'う' : c - 1;
      break;
    case 'p':
      voicing = 2;
      base = c - 2;
      break;
    default:
      break;
  }
  return {Weight(kKana, base), voicing, casing};
}

Weights KanaWeights(char32_t c) {
  if (c >= kHiraganaFirst && c <= kHiraganaLast) return HiraganaWeights(c);
  if (c >= kHiraganaFirst + kKatakanaOffset && c <= kHiraganaLast + kKatakanaOffset) {
    Weights weights = HiraganaWeights(c - kKatakanaOffset);
    weights.kanaType = 1;
    return weights;
  }
  if (c >= U'ヷ' && c <= U'ヺ') {  // voiced wa, wi, we, wo
    Weights weights = HiraganaWeights(U'わ' + (c - U'ヷ'));
    weights.voicing = 1;
    weights.kanaType = 1;
    return weights;
  }
  // The prolonged sound mark and the iteration marks sort after every kana.
  return {Weight(kKana, 0x10000 + static_cast<uint32_t>(c)), 0, 1, c >= U'ヽ'};
}

bool IsKana(char32_t c) {
  return (c >= kHiraganaFirst && c <= 0x309F && c != U'゛' && c != U'゜') ||
         (c >= 0x30A1 && c <= 0x30FF && c != U'・');
}

Weights CharacterWeights(const Character& character) {
  char32_t c = character.code;
  if (c == 0x3000) {  // the ideographic space is a wide space
    Weights weights = AsciiWeights(U' ');
    weights.width = 1;
    return weights;
  }
  if (c >= 0xFF01 && c <= 0xFF5E) {  // full-width ASCII
    Weights weights = AsciiWeights(c - 0xFF01 + 0x21);
    weights.width = 1;
    return weights;
  }
  if (c >= 0xFF61 && c <= 0xFF65) {
    Weights weights = SymbolWeights(kHalfWidthPunctuation[c - 0xFF61]);
    weights.width = 1;
    return weights;
  }
  if (c >= 0xFF66 && c <= 0xFF9D) {
    Weights weights = KanaWeights(kHalfWidthKatakana[c - 0xFF66]);
    weights.width = 1;
    return weights;
  }
  if (c < 0x80) return AsciiWeights(c);
  if (IsKana(c)) return KanaWeights(c);
  if (c >= 0x0391 && c <= 0x03C9) {
    const bool capital = c <= 0x03A9;
    return {Weight(kGreek, capital ? c - 0x0391 : c - 0x03B1), 0, capital};
  }
  if (c >= 0x0400 && c <= 0x045F) {
    const uint32_t folded = c >= 0x0430 && c <= 0x044F ? c - 0x20 : c;
    return {Weight(kCyrillic, folded), 0, c != folded ? uint8_t{0} : uint8_t{1}};
  }
  if ((c >= 0x4E00 && c <= 0x9FFF) || (c >= 0xF900 && c <= 0xFAFF) || c == U'々' || c == U'〆' ||
      c == U'〇') {
    return {Weight(kIdeograph, character.cp932)};
  }
  if (c >= 0x00C0 && c <= 0x024F) return {Weight(kOtherLetter, c)};
  return SymbolWeights(c);
}

template <typename T>
int CompareLevel(const std::vector<T>& a, const std::vector<T>& b) {
  const auto [ai, bi] = std::mismatch(a.begin(), a.end(), b.begin(), b.end());
  if (ai != a.end() && bi != b.end()) return *ai < *bi ? -1 : 1;
  if (ai != a.end()) return 1;   // a is longer
  if (bi != b.end()) return -1;  // b is longer
  return 0;
}

}  // namespace

SortKey MakeSortKey(std::string_view cp932) {
  SortKey key;
  uint32_t position = 0;
  for (const Character& character : Characters(cp932)) {
    const char32_t c = character.code;
    if (IsControl(c)) continue;
    if (const uint8_t special = SpecialWeight(c); special != 0) {
      key.special.push_back(position << 8 | special);
      continue;
    }
    // A half-width voicing mark joins the kana before it.
    if ((c == 0xFF9E || c == 0xFF9F) && !key.primary.empty() && key.primary.back() >> 24 == kKana &&
        key.voicing.back() == 0) {
      key.voicing.back() = c == 0xFF9E ? 1 : 2;
      continue;
    }
    const Weights weights = CharacterWeights(character);
    key.primary.push_back(weights.primary);
    key.voicing.push_back(weights.voicing);
    key.casing.push_back(weights.casing);
    key.kanaType.push_back(weights.kanaType);
    key.width.push_back(weights.width);
    ++position;
  }
  return key;
}

int CompareSortKeys(const SortKey& a, const SortKey& b) {
  if (const int order = CompareLevel(a.primary, b.primary); order != 0) return order;
  if (const int order = CompareLevel(a.voicing, b.voicing); order != 0) return order;
  if (const int order = CompareLevel(a.casing, b.casing); order != 0) return order;
  if (const int order = CompareLevel(a.kanaType, b.kanaType); order != 0) return order;
  if (const int order = CompareLevel(a.width, b.width); order != 0) return order;
  return CompareLevel(a.special, b.special);
}

int lstrcmpA(std::string_view a, std::string_view b) {
  return CompareSortKeys(MakeSortKey(a), MakeSortKey(b));
}

}  // namespace platform
