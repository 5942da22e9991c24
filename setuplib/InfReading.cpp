#include "setuplib/InfReading.h"

std::string StripQuotes(const std::string& name) {
  if (name.empty() || name.front() != '"') return name;
  std::string unquoted = name.substr(1);
  // A double quote is never the trail byte of a double-byte character, so a byte search is safe.
  const size_t closing = unquoted.rfind('"');
  if (closing != std::string::npos) unquoted.erase(closing);
  return unquoted;
}
