/*
 * Turns a correction text into whole tenths with TenthsText and ReadWholeNumber, adds or takes the
 * step, clamps the result to -80 ... 80 and writes it back with a sign. For example, "1.5" stepped
 * up by 5 gives "15", then 20 tenths, then "+2", and "1.25" gives 125 tenths, so one step up lands
 * on the clamp at "+8".
 */
#include "wizard/core/CorrectionStepping.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>

namespace wizard {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// "1.5" gives "15", "-0.5" gives "-05"; without a digit behind the point, every point goes and a
// "0" is appended ("2" gives "20", "1." gives "10", "" gives "0").
std::string TenthsText(std::string text) {
  const size_t point = text.find('.');
  // Only the first point counts, and only when a digit follows it.
  if (point != std::string::npos && point + 1 < text.size() && IsDigit(text[point + 1])) {
    text.erase(point, 1);
    return text;
  }
  text.erase(std::remove(text.begin(), text.end(), '.'), text.end());
  return text + "0";
}

}  // namespace

bool ReadWholeNumber(const std::string& text, long* value) {
  const char* first = text.data();
  const char* last = first + text.size();
  const bool negative = first != last && *first == '-';
  if (first != last && (*first == '-' || *first == '+')) ++first;
  // A digit must follow the optional sign, so " 1" and "--1" fail.
  if (first == last || !IsDigit(*first)) return false;
  unsigned long magnitude = 0;
  const auto [end, error] = std::from_chars(first, last, magnitude);
  // 2147483648 is allowed through only so that a negative text can reach the lowest int value.
  if (error != std::errc() || end != last || magnitude > 2147483648ul) return false;
  if (!negative && magnitude > 2147483647ul) return false;
  *value = negative ? -static_cast<long>(magnitude) : static_cast<long>(magnitude);
  return true;
}

std::string StepCorrection(const std::string& text, bool up, int stepTenths) {
  long tenths = 0;
  // A text that does not read as a number steps from 0.
  if (!ReadWholeNumber(TenthsText(text), &tenths)) tenths = 0;
  tenths += up ? stepTenths : -stepTenths;
  tenths = std::clamp<long>(tenths, kCorrectionStepLow, kCorrectionStepHigh);
  std::string result = tenths < 0 ? "-" : tenths > 0 ? "+" : "";
  const long magnitude = std::labs(tenths);
  result += std::to_string(magnitude / 10);
  // Any remainder gives ".5", so -5 tenths is written "-0.5".
  if (magnitude % 10 != 0) result += ".5";
  return result;
}

std::string WithPlusSign(const std::string& text) {
  long value = 0;
  // Zero, negatives and non-numbers come back unchanged; text[0] exists because a read succeeded.
  if (!ReadWholeNumber(text, &value) || value <= 0 || text[0] == '+') return text;
  return "+" + text;
}

}  // namespace wizard
