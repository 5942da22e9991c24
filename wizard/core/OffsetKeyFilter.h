// The key filter of the offset pages' six fields: which typed character a field takes.
//
// A correction field holds a sign, one digit and at most the fraction ".5" (-7.5); a current-value
// field a sign and as many digits as its length leaves after three (two on the X page, three on
// the Y page). The point is typed only for the relative command variant (model selector 1). The
// "+" is never typed; only the program writes it when a correction field is left. Pasted text is
// not filtered: the checks on Next see it.
#pragma once

#include <cstddef>
#include <string>

namespace wizard {

// The fields' own length limits.
inline constexpr int kCurValueLengthX = 5;  // the X page
inline constexpr int kCurValueLengthY = 6;  // the Y page: three digits and a sign
inline constexpr int kOffsetLength = 4;

// What the field holds when the key arrives.
struct OffsetFieldState {
  std::string text;  // code page 932
  int selStart = 0;  // the caret, counted from 0
  int selLength = 0;
  int maxLength = 0;
};

// True when the typed character c may enter the field; a refused character is dropped and the
// caller beeps.
bool AcceptOffsetKey(char c, const OffsetFieldState& field, int ModelIndex);

// Types `keys` into an emptied field of length limit `maxLength`, one typed character after the
// other with the caret at the end: the position of the first character that the filter or the
// length limit refuses, or npos when the field takes them all. A control character edits a field
// and never enters it, so here it is refused.
size_t FirstRefusedKey(const std::string& keys, int maxLength, int ModelIndex);

}  // namespace wizard
