// The wizard's values as the texts of its edit fields and labels, and back. The decimal separator
// is always ".", whatever the locale the process runs in.
#pragma once

#include <cstdint>
#include <string>

namespace wizard {

// A correction in the shortest general decimal form with at most 15 significant digits, without
// a "+": 0, 1.5, -2.
std::string CorrectionText(double value);

// A current value as a decimal integer: -12, 0, 7.
std::string CurrentText(int32_t value);

// Reads a correction: blanks around it, an optional sign, digits with an optional "." and
// fraction, an optional exponent. False for anything else (an empty text, "-", "1.5x") and for a
// value out of the floating-point range.
bool TextToCorrection(const std::string& text, double* value);

// Reads a current value as the class library reads an integer; 0 when the text is not one.
int32_t TextToCurrent(const std::string& text);

}  // namespace wizard
