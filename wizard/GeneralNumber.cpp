/*
 * Writes the general form with 15 significant digits; the zero test also catches -0.0, giving "0".
 */
#include "wizard/GeneralNumber.h"

#include <charconv>

std::string FormatGeneral(double value) {
  if (value == 0.0) return "0";
  char buffer[32];
  const auto result =
      std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 15);
  return std::string(buffer, result.ptr);
}
