// The text of a correction field as the up/down buttons and leaving the field change it.
//
// A correction is stepped in tenths: the buttons add or take 5 tenths (relative command variant)
// or 10 (absolute variant) and hold the value within -80 ... 80 tenths, their own range. The value
// lives in the text only, so a button never stops stepping because of a position of its own.
#pragma once

#include <string>

namespace wizard {

inline constexpr int kCorrectionStepLow = -80;  // tenths
inline constexpr int kCorrectionStepHigh = 80;

// The text after one press of the up (up = true) or down button with the given step in tenths:
// "-", nothing or "+" by the sign, the whole units, ".5" when the tenths are not a whole unit.
// A text that does not read as a number steps from 0.
std::string StepCorrection(const std::string& text, bool up, int stepTenths);

// A text that reads as a whole number above 0 and does not begin with "+" gets a "+" in front
// (3 becomes +3, 03 becomes +03); any other text is returned as it is.
std::string WithPlusSign(const std::string& text);

// Reads a decimal whole number with an optional sign, nothing else around it.
bool ReadWholeNumber(const std::string& text, long* value);

}  // namespace wizard
