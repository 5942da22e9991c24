/*
 * Reads and writes profile values through the platform profile service, turning integer texts into
 * int with TryStrToInt. TIniSection reads a section's key list at construction and answers value
 * reads through a ProfileSection made for the same section and file.
 */
#include "classlib/TIniFile.h"

#include <cstdint>

#include "platform/Profile.h"

namespace {

constexpr uint32_t kValueBufferSize = 2048;
constexpr uint32_t kKeyListBufferSize = 16384;

int DigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Any text TryStrToInt refuses, an empty one included, gives the default.
int IntegerOr(const std::string& text, int defaultValue) {
  int value = 0;
  return TryStrToInt(text, &value) ? value : defaultValue;
}

}  // namespace

bool TryStrToInt(const std::string& text, int* value) {
  // Only spaces are skipped, and only before the sign; trailing blanks fail the digit loop.
  size_t pos = text.find_first_not_of(' ');
  if (pos == std::string::npos) return false;
  bool negative = false;
  if (text[pos] == '+' || text[pos] == '-') negative = text[pos++] == '-';
  int base = 10;
  if (pos < text.size() && text[pos] == '$') {
    base = 16;
    ++pos;
  } else if (pos + 1 < text.size() && text[pos] == '0' &&
             (text[pos + 1] == 'x' || text[pos + 1] == 'X')) {
    base = 16;
    pos += 2;
  }
  // A sign or prefix with no digits after it, as in "-" or "0x", is refused.
  if (pos >= text.size()) return false;
  int64_t magnitude = 0;
  for (; pos < text.size(); ++pos) {
    const int digit = DigitValue(text[pos]);
    if (digit < 0 || digit >= base) return false;
    magnitude = magnitude * base + digit;
    // Hexadecimal texts may state the full 32 bits (FFFFFFFF is -1); decimal ones must fit.
    if (magnitude > (base == 16 ? INT64_C(0xFFFFFFFF) : INT64_C(0x80000000))) return false;
  }
  int64_t result = negative ? -magnitude : magnitude;
  // Hexadecimal wraps to 32 bits: "$FFFFFFFF" gives 4294967295, then -1; "-$FF" gives -255
  // unchanged.
  if (base == 16) result = static_cast<int32_t>(static_cast<uint32_t>(result));
  // Decimal "2147483648" gets past the loop's limit and is refused here, while "-2147483648" is
  // kept.
  if (result > INT32_MAX || result < INT32_MIN) return false;
  *value = static_cast<int>(result);
  return true;
}

std::string TIniFile::ReadString(const std::string& section, const std::string& ident,
                                 const std::string& defaultValue) const {
  return platform::profile().GetString(section, ident, defaultValue, kValueBufferSize, fileName_);
}

int TIniFile::ReadInteger(const std::string& section, const std::string& ident,
                          int defaultValue) const {
  // Reading with an empty default lets a missing key and an empty value both fall to defaultValue
  // through IntegerOr.
  return IntegerOr(ReadString(section, ident, ""), defaultValue);
}

bool TIniFile::ReadBool(const std::string& section, const std::string& ident,
                        bool defaultValue) const {
  // Any nonzero integer is true, e.g. "2"; a non-numeric value gives defaultValue.
  return ReadInteger(section, ident, defaultValue ? 1 : 0) != 0;
}

void TIniFile::ReadSection(const std::string& section, TStringList& keys) const {
  keys.Clear();
  for (const std::string& key :
       platform::profile().GetKeyNames(section, kKeyListBufferSize, fileName_)) {
    keys.Add(key);
  }
}

TIniSection::TIniSection(const TIniFile& ini, const std::string& section)
    : values_(section, ini.FileName()) {
  // Key names are read only here; Keys() afterwards does not see later changes to the file.
  ini.ReadSection(section, keys_);
}

std::string TIniSection::ReadString(const std::string& ident,
                                    const std::string& defaultValue) const {
  return values_.GetString(ident, defaultValue, kValueBufferSize);
}

bool TIniSection::ReadBool(const std::string& ident, bool defaultValue) const {
  return IntegerOr(ReadString(ident, ""), defaultValue ? 1 : 0) != 0;
}

bool TIniFile::WriteString(const std::string& section, const std::string& ident,
                           const std::string& value) {
  return platform::profile().WriteString(section, ident, value, fileName_);
}

bool TIniFile::WriteInteger(const std::string& section, const std::string& ident, int value) {
  return WriteString(section, ident, std::to_string(value));
}

bool TIniFile::WriteBool(const std::string& section, const std::string& ident, bool value) {
  return WriteString(section, ident, value ? "1" : "0");
}

bool TIniFile::DeleteKey(const std::string& section, const std::string& ident) {
  // Passes std::nullopt as the value, not an empty string, so the request differs from writing an
  // empty value.
  return platform::profile().WriteString(section, ident, std::nullopt, fileName_);
}

bool TIniFile::EraseSection(const std::string& section) {
  // Both key and value are std::nullopt here, unlike DeleteKey, which names a key.
  return platform::profile().WriteString(section, std::nullopt, std::nullopt, fileName_);
}
