/*
 * Decides key by key whether a typed character may enter an offset field, from the field's text,
 * caret, selection and length limit. FirstRefusedKey replays a whole key string through the same
 * filter on a field it fills itself, with the caret always at the end, to find where typing would
 * stop.
 */
#include "wizard/core/OffsetKeyFilter.h"

#include "wizard/core/ModelIndex.h"

namespace wizard {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

bool AcceptOffsetKey(char c, const OffsetFieldState& field, int ModelIndex) {
  const std::string& text = field.text;
  const int s = field.selStart;
  if (static_cast<unsigned char>(c) < 32) return true;  // Backspace and the like
  if (!IsDigit(c) && c != '-' && !(c == '.' && ModelIndex == kModelRelative)) return false;
  if (c == '-' && s != 0) return false;
  // Nothing goes in front of a minus sign unless the sign is selected.
  const bool hasMinus = text.find('-') != std::string::npos;
  if (hasMinus && s == 0 && field.selLength == 0) return false;
  const size_t point = text.find('.');
  if (c == '.' && point != std::string::npos) return false;

  // The digits allowed are the length minus three, one more after a leading sign, and two more
  // once a point exists. With limit 4 in the relative variant, "-", "7", "." and "5" are all taken
  // (digit budgets 2, then 4). After "-7.5" the caret lies past the fraction place, so any further
  // digit is refused.
  int budget = field.maxLength - 3;
  if (!text.empty() && (text[0] == '-' || text[0] == '+')) ++budget;
  if (point != std::string::npos) {
    const int d = static_cast<int>(point) + 1;  // counted from 1: the caret right behind the point
    budget += 2;
    if (s > d || (s == d && c != '5')) return false;
  }
  if (IsDigit(c) && static_cast<int>(text.size()) - field.selLength >= budget) return false;
  return true;
}

size_t FirstRefusedKey(const std::string& keys, int maxLength, int ModelIndex) {
  OffsetFieldState field;
  field.maxLength = maxLength;
  for (size_t i = 0; i < keys.size(); ++i) {
    if (static_cast<unsigned char>(keys[i]) < 32) return i;
    if (static_cast<int>(field.text.size()) >= maxLength) return i;
    if (!AcceptOffsetKey(keys[i], field, ModelIndex)) return i;
    field.text += keys[i];
    field.selStart = static_cast<int>(field.text.size());
  }
  return std::string::npos;
}

}  // namespace wizard
