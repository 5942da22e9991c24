// The checks of an offset page on Next: for cyan, magenta and yellow in turn, the current value
// within the page's limits, the correction within -8 ... 8, and their sum within the limits. The
// first failing check shows its message and names the field that gets the focus.
//
// Numbers are read with "." as the decimal point whatever the process locale.
#pragma once

#include <cstdint>
#include <string>

namespace wizard {

// The limits of a current value and of its sum with the correction, on both pages.
inline constexpr int kCurValueHigh = 40;
inline constexpr int kCurValueLow = -40;
inline constexpr int kCorrectionHigh = 8;
inline constexpr int kCorrectionLow = -8;

// The texts of one page's six fields, in the colour order cyan, magenta, yellow.
struct OffsetPageTexts {
  std::string current[3];
  std::string correction[3];
};

// A field of an offset page; colour -1 names none.
struct OffsetField {
  enum Kind { kCurrentValue, kCorrection };
  int colour = -1;
  Kind kind = kCurrentValue;
  bool IsNone() const { return colour < 0; }
};

// The C library's decimal conversion: leading blanks, sign, digits, point and fraction; it stops at
// the first character that does not fit, and a text without digits reads as 0. False (with
// message 778 shown) for an empty text or a value out of the floating-point range; otherwise true
// when low <= value <= high, with no message of its own.
bool CheckField(const std::string& text, double high, double low, uintptr_t owner);

// Runs the checks; shows the first failure's message (information icon, OK) and returns the field
// to focus, or none when every check passes.
OffsetField CheckValues(const OffsetPageTexts& texts, int RangeHigh, int RangeLow, uintptr_t owner);

}  // namespace wizard
