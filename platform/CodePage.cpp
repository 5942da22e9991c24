/*
 * Converts text between code page 932, UTF-8 and the host's bytes, and compares or searches code
 * page 932 text without splitting a double-byte character. Convert uses iconv on whole strings and
 * puts "?" for each byte it cannot take. HostToCp932 goes one character at a time and writes a %XX
 * escape for every '%' and for each byte that would not survive the round trip. Cp932ToHost
 * decodes those escapes after converting back to UTF-8. The case and search helpers step over a
 * lead byte and its trail byte together.
 */
#include "platform/CodePage.h"

#include <iconv.h>

#include <cerrno>
#include <memory>

namespace platform {

namespace {

char UpperAscii(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

// Converts with one iconv descriptor; an unconvertible input byte is replaced by "?".
std::string Convert(const char* to, const char* from, std::string_view text) {
  iconv_t cd = iconv_open(to, from);
  // An unknown pair returns the text unchanged, without conversion.
  if (cd == reinterpret_cast<iconv_t>(-1)) return std::string(text);
  std::string out;
  out.reserve(text.size() * 3 / 2 + 16);
  char* in = const_cast<char*>(text.data());
  size_t inLeft = text.size();
  char buffer[1024];
  while (inLeft > 0) {
    char* outPtr = buffer;
    size_t outLeft = sizeof buffer;
    size_t rc = iconv(cd, &in, &inLeft, &outPtr, &outLeft);
    // Output produced before iconv stopped is kept, whatever the reason it stopped.
    out.append(buffer, outPtr - buffer);
    if (rc == static_cast<size_t>(-1)) {
      // E2BIG only means the 1024-byte buffer is full, and the loop resumes from the same input
      // position.
      if (errno == E2BIG) continue;
      out.push_back('?');  // EILSEQ or EINVAL: skip the offending byte
      ++in;
      --inLeft;
    }
  }
  iconv_close(cd);
  return out;
}

using IconvHandle = std::unique_ptr<void, int (*)(iconv_t)>;

// A descriptor for many short conversions; empty when the pair is not known.
IconvHandle OpenIconv(const char* to, const char* from) {
  iconv_t cd = iconv_open(to, from);
  return IconvHandle(cd == reinterpret_cast<iconv_t>(-1) ? nullptr : cd, iconv_close);
}

// One character converted whole, or false when any of it does not convert.
bool ConvertCharacter(const IconvHandle& cd, std::string_view character, std::string* out) {
  if (!cd) return false;
  // Resets the shift state, so that one character's conversion cannot carry over into the next.
  iconv(cd.get(), nullptr, nullptr, nullptr, nullptr);
  char buffer[16];
  char* in = const_cast<char*>(character.data());
  size_t inLeft = character.size();
  char* outPtr = buffer;
  size_t outLeft = sizeof buffer;
  // An invalid or incomplete sequence, or output of more than 16 bytes, counts as a failure.
  if (iconv(cd.get(), &in, &inLeft, &outPtr, &outLeft) == static_cast<size_t>(-1)) return false;
  out->assign(buffer, outPtr - buffer);
  return true;
}

// The length of the UTF-8 sequence that begins with `lead`, 0 for a byte that begins none.
size_t SequenceLength(unsigned char lead) {
  // 0xC0, 0xC1, bytes above 0xF4 and the continuation bytes 0x80 to 0xBF begin no sequence.
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  return 0;
}

// The UTF-8 character at `at` (continuation bytes checked), or empty.
std::string_view Utf8CharacterAt(std::string_view text, size_t at) {
  const size_t length = SequenceLength(static_cast<unsigned char>(text[at]));
  // A sequence cut off by the end of the text is rejected.
  if (length == 0 || at + length > text.size()) return {};
  for (size_t i = at + 1; i < at + length; ++i) {
    if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) return {};
  }
  return text.substr(at, length);
}

// Every byte becomes '%' and two uppercase hex digits; for example, 0xE3 gives "%E3".
void AppendEscaped(std::string_view bytes, std::string* out) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  for (const char c : bytes) {
    const auto byte = static_cast<unsigned char>(c);
    *out += '%';
    *out += kHex[byte >> 4];
    *out += kHex[byte & 0x0F];
  }
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

}  // namespace

std::string FoldCase(std::string_view text) {
  std::string out(text);
  for (size_t i = 0; i < out.size(); ++i) {
    // Without this skip, a trail byte between 'a' and 'z' would be uppercased and change the
    // character.
    if (IsDbcsLeadByte(static_cast<unsigned char>(out[i]))) {
      ++i;  // the trail byte is part of the character, never a letter
      continue;
    }
    out[i] = UpperAscii(out[i]);
  }
  return out;
}

bool EqualsNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    const auto ca = static_cast<unsigned char>(a[i]);
    // Lead bytes are judged from a alone; the equal length checked above lets b be indexed at the
    // same places.
    if (IsDbcsLeadByte(ca)) {
      if (a[i] != b[i]) return false;
      if (i + 1 < a.size()) {
        if (a[i + 1] != b[i + 1]) return false;
        ++i;
      }
      continue;
    }
    if (UpperAscii(a[i]) != UpperAscii(b[i])) return false;
  }
  return true;
}

size_t FindFirstSingleByte(std::string_view text, std::string_view chars, size_t from) {
  for (size_t i = 0; i < text.size(); ++i) {
    // The walk starts at 0 rather than at from, so each byte is known as a lead or trail byte; a
    // trail byte is never a match.
    if (IsDbcsLeadByte(static_cast<unsigned char>(text[i]))) {
      ++i;
      continue;
    }
    if (i >= from && chars.find(text[i]) != std::string_view::npos) return i;
  }
  return std::string_view::npos;
}

size_t FindLastSingleByte(std::string_view text, std::string_view chars) {
  size_t last = std::string_view::npos;
  for (size_t i = 0; i < text.size(); ++i) {
    if (IsDbcsLeadByte(static_cast<unsigned char>(text[i]))) {
      ++i;
      continue;
    }
    if (chars.find(text[i]) != std::string_view::npos) last = i;
  }
  return last;
}

std::string Cp932ToUtf8(std::string_view cp932) { return Convert("UTF-8", "CP932", cp932); }

std::string Utf8ToCp932(std::string_view utf8) { return Convert("CP932", "UTF-8", utf8); }

std::string HostToCp932(std::string_view host) {
  const IconvHandle toCp932 = OpenIconv("CP932", "UTF-8");
  const IconvHandle back = OpenIconv("UTF-8", "CP932");
  std::string out;
  out.reserve(host.size());
  size_t at = 0;
  while (at < host.size()) {
    const auto byte = static_cast<unsigned char>(host[at]);
    if (byte < 0x80) {
      // A literal '%' becomes "%25", so Cp932ToHost cannot mistake it for the start of an escape.
      if (byte == '%') {
        AppendEscaped(host.substr(at, 1), &out);
      } else {
        out += host[at];
      }
      ++at;
      continue;
    }
    std::string_view character = Utf8CharacterAt(host, at);
    // A byte that begins no valid character is taken alone, and so ends up escaped.
    if (character.empty()) character = host.substr(at, 1);
    std::string cp932;
    std::string again;
    // Only a character that comes back as itself is carried: "〜" would come back as "～".
    if (ConvertCharacter(toCp932, character, &cp932) && ConvertCharacter(back, cp932, &again) &&
        again == character) {
      out += cp932;
    } else {
      AppendEscaped(character, &out);
    }
    at += character.size();
  }
  return out;
}

std::string Cp932ToHost(std::string_view cp932) {
  // The escapes are ASCII, so they pass the conversion unchanged and are decoded afterwards.
  const std::string utf8 = Cp932ToUtf8(cp932);
  std::string out;
  out.reserve(utf8.size());
  for (size_t i = 0; i < utf8.size(); ++i) {
    // Only a '%' followed by two hex digits is decoded. For example, "%E3%81" gives the bytes 0xE3
    // 0x81, while "%G1" stays as typed.
    if (utf8[i] == '%' && i + 2 < utf8.size() && HexValue(utf8[i + 1]) >= 0 &&
        HexValue(utf8[i + 2]) >= 0) {
      out += static_cast<char>(HexValue(utf8[i + 1]) * 16 + HexValue(utf8[i + 2]));
      i += 2;
    } else {
      out += utf8[i];
    }
  }
  return out;
}

}  // namespace platform
