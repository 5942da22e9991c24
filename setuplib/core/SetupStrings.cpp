/*
 * Looks up a Japanese text's translation in the English catalogue.
 */
#include "setuplib/core/SetupStrings.h"

namespace setuplib {

std::string UiText(const char* utf8, platform::Language language) {
  return EnglishCatalogue().Text(utf8, language);
}

}  // namespace setuplib
