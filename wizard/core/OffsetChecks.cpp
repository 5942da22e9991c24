/*
 * Checks an offset page colour by colour, in the order current value, correction, then their sum,
 * stopping at the first failure. A field is read by a locale-free copy of strtod's rules built on
 * from_chars. Messages use the wizard's string table and the application title, and the returned
 * field tells the caller where to put the focus.
 */
#include "wizard/core/OffsetChecks.h"

#include <cerrno>
#include <charconv>
#include <cmath>

#include "classlib/MessageBox.h"
#include "classlib/TApplication.h"
#include "wizard/core/CorrectionStepping.h"
#include "wizard/core/WizardStrings.h"

namespace wizard {

namespace {

enum class Conversion { kValue, kOutOfRange };

// strtod's reading without its dependence on the locale's decimal point.
Conversion ConvertDecimal(const std::string& text, double* value) {
  const char* first = text.data();
  const char* last = first + text.size();
  while (first != last && (*first == ' ' || (*first >= '\t' && *first <= '\r'))) ++first;
  bool negative = false;
  // The sign is taken here, because from_chars does not accept a leading "+".
  if (first != last && (*first == '-' || *first == '+')) negative = *first++ == '-';
  double magnitude = 0.0;
  // Stops at the first character that does not fit, so "3abc" reads as 3 and "nan" or "inf" read
  // as values that fail every range test.
  const auto result = std::from_chars(first, last, magnitude, std::chars_format::general);
  if (result.ec == std::errc::result_out_of_range) return Conversion::kOutOfRange;
  // "abc" or a lone "-" reads as zero rather than failing.
  if (result.ec != std::errc()) magnitude = 0.0;  // no digits
  *value = negative ? -magnitude : magnitude;
  return Conversion::kValue;
}

// An id missing from the table gives an empty text.
std::string Text(int id) { return WizardStrings().Load(id).value_or(""); }

void Inform(const std::string& text, uintptr_t owner) {
  ShowMessageBox(owner, text, Application().Title, MB_OK | MB_ICONINFORMATION);
}

// "-40～40です。" as the current-value messages end.
std::string RangeText(int RangeHigh, int RangeLow) {
  const std::string separator = UiText("～");
  return std::to_string(RangeLow) + separator + std::to_string(RangeHigh) + Text(kStringRangeEnd);
}

// Only whole numbers count toward the sum, so a correction of "1.5" adds 0.
long WholeOrZero(const std::string& text) {
  long value = 0;
  return ReadWholeNumber(text, &value) ? value : 0;
}

}  // namespace

bool CheckField(const std::string& text, double high, double low, uintptr_t owner) {
  double value = 0.0;
  // In this case the caller's range message follows this one, so two messages appear.
  if (text.empty() || ConvertDecimal(text, &value) == Conversion::kOutOfRange) {
    Inform(Text(kStringInvalidValue), owner);
    return false;
  }
  return low <= value && value <= high;
}

OffsetField CheckValues(const OffsetPageTexts& texts, int RangeHigh, int RangeLow,
                        uintptr_t owner) {
  // All checks of one colour run before the next colour starts.
  for (int colour = 0; colour < 3; ++colour) {
    if (!CheckField(texts.current[colour], RangeHigh, RangeLow, owner)) {
      Inform(Text(kStringCurValueRange) + RangeText(RangeHigh, RangeLow), owner);
      return {colour, OffsetField::kCurrentValue};
    }
    if (!CheckField(texts.correction[colour], kCorrectionHigh, kCorrectionLow, owner)) {
      Inform(Text(kStringOffsetRange), owner);
      return {colour, OffsetField::kCorrection};
    }
    const long sum = WholeOrZero(texts.current[colour]) + WholeOrZero(texts.correction[colour]);
    if (sum < RangeLow || sum > RangeHigh) {
      const std::string rangeIntro = UiText("有効範囲は");
      Inform(Text(kStringSumOutOfRange) + "\n\n" + rangeIntro + RangeText(RangeHigh, RangeLow),
             owner);
      // A sum outside the limits puts the focus on the current value.
      return {colour, OffsetField::kCurrentValue};
    }
  }
  // The default colour -1 means every check passed.
  return {};
}

}  // namespace wizard
