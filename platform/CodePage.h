// Code page 932 (Shift-JIS), the text of the programs and of every file they write.
//
// Comparisons "without regard to case" fold only single-byte letters: the trail byte of a
// double-byte character may look like an ASCII letter and must never be folded.
#pragma once

#include <string>
#include <string_view>

namespace platform {

// True for the first byte of a double-byte character of code page 932.
constexpr bool IsDbcsLeadByte(unsigned char c) {
  return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC);
}

// The text with its single-byte letters in upper case.
std::string FoldCase(std::string_view text);

bool EqualsNoCase(std::string_view a, std::string_view b);

// Like find_first_of and find_last_of, but only bytes that stand as single-byte characters count:
// 0x5C ("\") is also the trail byte of many double-byte characters.
size_t FindFirstSingleByte(std::string_view text, std::string_view chars, size_t from = 0);
size_t FindLastSingleByte(std::string_view text, std::string_view chars);

// Conversions through glibc iconv. A sequence that cannot be converted becomes "?".
std::string Cp932ToUtf8(std::string_view cp932);
std::string Utf8ToCp932(std::string_view utf8);

// Host text (a file path, a CUPS name: the host's bytes, UTF-8) as code page 932 text to show or
// store, reversibly: a character that code page 932 carries there and back becomes that
// character; any other character, a byte that is not UTF-8 and "%" itself become "%XX" for each
// of their bytes (upper-case hexadecimal). So two host texts never give one text, and no "?" is
// made up.
std::string HostToCp932(std::string_view host);
// The host text that HostToCp932 spelled: each "%XX" (two hexadecimal digits) gives back its
// byte; any other "%" stays. A byte that is not code page 932 becomes "?".
std::string Cp932ToHost(std::string_view cp932);

}  // namespace platform
