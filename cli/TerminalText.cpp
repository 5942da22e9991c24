/*
 * Converts code page 932 bytes and host bytes into text a terminal can show, and converts typed
 * locale text to code page 932 or UTF-8, all through iconv. Text for the terminal goes one
 * character at a time through UTF-8. Control characters are escaped, and the result is then
 * converted to the locale's codeset, with "\xNN" escapes for whatever fails. The codeset is UTF-8
 * until UseEnvironmentLocale reads it from the environment.
 */
#include "cli/TerminalText.h"

#include <iconv.h>
#include <langinfo.h>

#include <cerrno>
#include <clocale>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "platform/CodePage.h"

namespace cli {
namespace {

constexpr const char* kUtf8 = "UTF-8";
constexpr const char* kCp932 = "CP932";

// A function-local static: UseEnvironmentLocale sets it, and every converter made afterwards reads
// it.
std::string& LocaleCodeset() {
  static std::string codeset = kUtf8;
  return codeset;
}

bool LocaleIsUtf8() {
  const std::string& codeset = LocaleCodeset();
  return codeset == "UTF-8" || codeset == "utf-8" || codeset == "UTF8" || codeset == "utf8";
}

class Converter {
 public:
  Converter(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
  ~Converter() {
    if (Valid()) iconv_close(cd_);
  }
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;
  // iconv_open reports failure as (iconv_t)-1; callers check this before Run, and such a
  // descriptor is not closed.
  bool Valid() const { return cd_ != reinterpret_cast<iconv_t>(-1); }

  // Converts as much as it can; stops at the first byte that does not convert. Returns false
  // there, with `*consumed` the bytes taken.
  bool Run(std::string_view in, std::string* out, size_t* consumed) {
    char* input = const_cast<char*>(in.data());
    size_t inLeft = in.size();
    bool ok = true;
    while (inLeft > 0) {
      char buffer[4096];
      char* output = buffer;
      size_t outLeft = sizeof buffer;
      // E2BIG only means the 4096-byte buffer is full: its bytes are appended and the loop calls
      // again. Any other error stops the loop with input pointing at the byte that failed.
      const size_t rc = iconv(cd_, &input, &inLeft, &output, &outLeft);
      out->append(buffer, sizeof buffer - outLeft);
      if (rc == static_cast<size_t>(-1) && errno != E2BIG) {
        ok = false;
        break;
      }
    }
    // Resets the conversion state, so the next Run starts fresh; Shown relies on this when it
    // reuses one converter for every character.
    iconv(cd_, nullptr, nullptr, nullptr, nullptr);
    *consumed = in.size() - inLeft;
    return ok;
  }

 private:
  iconv_t cd_;
};

void ForEachPiece(const char* from, std::string_view bytes,
                  const std::function<void(std::string_view)>& text,
                  const std::function<void(unsigned char)>& byte) {
  Converter converter(kUtf8, from);
  while (!bytes.empty()) {
    std::string converted;
    size_t consumed = 0;
    // On a stop, converted holds the text before the bad byte, and that byte goes to `byte` alone
    // before the walk goes on after it. An invalid converter hands over every byte alone.
    const bool complete = converter.Valid() && converter.Run(bytes, &converted, &consumed);
    if (!converted.empty()) text(converted);
    bytes.remove_prefix(consumed);
    if (complete) break;
    byte(static_cast<unsigned char>(bytes.front()));
    bytes.remove_prefix(1);
  }
}

std::string Escaped(unsigned char c) {
  char text[8];
  std::snprintf(text, sizeof text, "\\x%02X", c);
  return text;
}

// UTF-8 with every control character escaped (a line feed kept for kLineBreaks).
void AppendShown(std::string_view utf8, LineFeeds lineFeeds, std::string* out) {
  for (size_t i = 0; i < utf8.size(); ++i) {
    const auto c = static_cast<unsigned char>(utf8[i]);
    // A C1 control (U+0080..U+009F) is the UTF-8 pair C2 80..C2 9F, and its second byte equals the
    // code point; for example U+0085 is shown as "\x85".
    const bool c1 = c == 0xC2 && i + 1 < utf8.size() &&
                    static_cast<unsigned char>(utf8[i + 1]) >= 0x80 &&
                    static_cast<unsigned char>(utf8[i + 1]) <= 0x9F;
    if (c1) {
      *out += Escaped(static_cast<unsigned char>(utf8[++i]));
    } else if ((c < 0x20 && (c != '\n' || lineFeeds == kOneLine)) || c == 0x7F) {
      *out += Escaped(c);
    } else {
      out->push_back(static_cast<char>(c));
    }
  }
}

// The length of the valid UTF-8 sequence at the start of a non-empty `bytes`, or 0 for a bad lead
// byte, a short or broken tail, an overlong form, a surrogate, or a value above U+10FFFF. For
// example C0 80 decodes to 0, which is below the 0x80 minimum, so the result is 0.
size_t Utf8SequenceLength(std::string_view bytes) {
  const auto lead = static_cast<unsigned char>(bytes[0]);
  size_t length = 0;
  uint32_t minimum = 0;
  uint32_t code = 0;
  if (lead < 0x80) return 1;
  if ((lead & 0xE0) == 0xC0) {
    length = 2, minimum = 0x80, code = lead & 0x1F;
  } else if ((lead & 0xF0) == 0xE0) {
    length = 3, minimum = 0x800, code = lead & 0x0F;
  } else if ((lead & 0xF8) == 0xF0) {
    length = 4, minimum = 0x10000, code = lead & 0x07;
  } else {
    return 0;
  }
  if (bytes.size() < length) return 0;
  for (size_t i = 1; i < length; ++i) {
    const auto c = static_cast<unsigned char>(bytes[i]);
    if ((c & 0xC0) != 0x80) return 0;
    code = (code << 6) | (c & 0x3F);
  }
  const bool surrogate = code >= 0xD800 && code <= 0xDFFF;
  return code < minimum || surrogate || code > 0x10FFFF ? 0 : length;
}

// The length of the character that code page 932 `bytes` begin with: a lead byte takes a trail.
size_t Cp932CharacterLength(std::string_view bytes) {
  const auto lead = static_cast<unsigned char>(bytes[0]);
  // Lead bytes are 81..9F and E0..FC; a lead byte at the very end of the text stands alone as one
  // byte.
  const bool isLead = (lead >= 0x81 && lead <= 0x9F) || (lead >= 0xE0 && lead <= 0xFC);
  return isLead && bytes.size() >= 2 ? 2 : 1;
}

// Text for the terminal, one character of the source at a time. `toUtf8` converts one character
// (false when it does not convert: its first byte is escaped and the walk goes on after it). A
// character the locale's encoding lacks is shown as "\xNN" escapes of its own bytes, so a name
// stays readable and distinct where a question mark would hide it.
template <typename Length, typename ToUtf8>
std::string Shown(std::string_view bytes, LineFeeds lineFeeds, Length length, ToUtf8 toUtf8) {
  const bool utf8Locale = LocaleIsUtf8();
  Converter toLocale(LocaleCodeset().c_str(), kUtf8);
  std::string out;
  while (!bytes.empty()) {
    // length must return at least 1 for non-empty input, or the walk would make no progress; both
    // callers' length functions do.
    const std::string_view character = bytes.substr(0, length(bytes));
    std::string utf8;
    if (!toUtf8(character, &utf8)) {
      out += Escaped(static_cast<unsigned char>(bytes.front()));
      bytes.remove_prefix(1);
      continue;
    }
    std::string shown;
    AppendShown(utf8, lineFeeds, &shown);
    size_t consumed = 0;
    if (utf8Locale) {
      out += shown;
    } else if (!toLocale.Valid() || !toLocale.Run(shown, &out, &consumed)) {
      for (const char c : character) out += Escaped(static_cast<unsigned char>(c));
    }
    bytes.remove_prefix(character.size());
  }
  return out;
}

}  // namespace

// Falls back to the C locale when the environment's locale cannot be set, and nl_langinfo then
// reports that locale's codeset.
void UseEnvironmentLocale() {
  if (std::setlocale(LC_ALL, "") == nullptr) std::setlocale(LC_ALL, "C");
  LocaleCodeset() = nl_langinfo(CODESET);
}

void ForEachCp932Piece(std::string_view cp932, const std::function<void(std::string_view)>& text,
                       const std::function<void(unsigned char)>& byte) {
  ForEachPiece(kCp932, cp932, text, byte);
}

void ForEachUtf8Piece(std::string_view bytes, const std::function<void(std::string_view)>& text,
                      const std::function<void(unsigned char)>& byte) {
  // start marks the beginning of the current valid run. Each invalid byte first hands over the run
  // before it, then goes alone; for example "a\xFFb" gives text "a", byte 0xFF, text "b".
  size_t start = 0;
  size_t i = 0;
  while (i < bytes.size()) {
    const size_t length = Utf8SequenceLength(bytes.substr(i));
    if (length > 0) {
      i += length;
      continue;
    }
    if (i > start) text(bytes.substr(start, i - start));
    byte(static_cast<unsigned char>(bytes[i]));
    start = ++i;
  }
  if (i > start) text(bytes.substr(start, i - start));
}

std::string TerminalText(std::string_view cp932, LineFeeds lineFeeds) {
  Converter toUtf8(kUtf8, kCp932);
  return Shown(cp932, lineFeeds, Cp932CharacterLength,
               [&toUtf8](std::string_view character, std::string* utf8) {
                 size_t consumed = 0;
                 return toUtf8.Valid() && toUtf8.Run(character, utf8, &consumed);
               });
}

std::string TerminalHostText(std::string_view bytes) {
  const auto length = [](std::string_view rest) {
    const size_t sequence = Utf8SequenceLength(rest);
    return sequence > 0 ? sequence : 1;
  };
  return Shown(bytes, kOneLine, length, [](std::string_view character, std::string* utf8) {
    // A character is accepted only when it is one whole valid sequence. An invalid byte, which the
    // length lambda takes as one byte, fails here and is escaped.
    if (Utf8SequenceLength(character) != character.size()) return false;
    *utf8 = character;
    return true;
  });
}

std::optional<std::string> LocaleToCp932(std::string_view text) {
  Converter converter(kCp932, LocaleCodeset().c_str());
  std::string out;
  size_t consumed = 0;
  if (!converter.Valid() || !converter.Run(text, &out, &consumed)) return std::nullopt;
  return out;
}

std::optional<std::string> LocaleToHost(std::string_view text) {
  Converter converter(kUtf8, LocaleCodeset().c_str());
  std::string utf8;
  size_t consumed = 0;
  if (!converter.Valid() || !converter.Run(text, &utf8, &consumed)) return std::nullopt;
  return utf8;
}

std::vector<std::string> LocaleToPrinterNames(std::string_view text) {
  std::vector<std::string> names;
  // The exact conversion comes first. The spelled form is added after it only when it differs, so
  // the list never holds the same name twice.
  if (std::optional<std::string> exact = LocaleToCp932(text)) names.push_back(std::move(*exact));
  if (const std::optional<std::string> utf8 = LocaleToHost(text)) {
    std::string spelled = platform::HostToCp932(*utf8);
    if (names.empty() || spelled != names.front()) names.push_back(std::move(spelled));
  }
  return names;
}

}  // namespace cli
