#include "wizard/core/ValueText.h"

#include <charconv>

#include "classlib/TIniFile.h"

namespace wizard {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Skips a run of digits; true when there was at least one.
bool SkipDigits(const std::string& text, size_t* pos) {
  const size_t start = *pos;
  while (*pos < text.size() && IsDigit(text[*pos])) ++*pos;
  return *pos > start;
}

// True when text[begin, end) is a decimal number: digits, an optional point and fraction (at
// least one digit in all), then an optional exponent.
bool IsDecimalNumber(const std::string& text, size_t begin, size_t end) {
  const std::string number = text.substr(begin, end - begin);
  size_t pos = 0;
  bool digits = SkipDigits(number, &pos);
  if (pos < number.size() && number[pos] == '.') {
    ++pos;
    digits = SkipDigits(number, &pos) || digits;
  }
  if (!digits) return false;
  if (pos < number.size() && (number[pos] == 'e' || number[pos] == 'E')) {
    ++pos;
    if (pos < number.size() && (number[pos] == '+' || number[pos] == '-')) ++pos;
    if (!SkipDigits(number, &pos)) return false;
  }
  return pos == number.size();
}

}  // namespace

std::string CorrectionText(double value) {
  if (value == 0.0) return "0";  // also a correction typed as "-0"
  char buffer[32];
  const auto result =
      std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 15);
  return std::string(buffer, result.ptr);
}

std::string CurrentText(int32_t value) { return std::to_string(value); }

bool TextToCorrection(const std::string& text, double* value) {
  const size_t first = text.find_first_not_of(' ');
  if (first == std::string::npos) return false;
  const size_t end = text.find_last_not_of(' ') + 1;
  size_t begin = first;
  const bool negative = text[begin] == '-';
  if (text[begin] == '+' || text[begin] == '-') ++begin;
  if (!IsDecimalNumber(text, begin, end)) return false;
  double magnitude = 0.0;
  const auto result = std::from_chars(text.data() + begin, text.data() + end, magnitude);
  if (result.ec != std::errc() || result.ptr != text.data() + end) return false;
  *value = negative ? -magnitude : magnitude;
  return true;
}

int32_t TextToCurrent(const std::string& text) {
  int value = 0;
  return TryStrToInt(text, &value) ? value : 0;
}

}  // namespace wizard
