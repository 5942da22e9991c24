/*
 * Finds a Japanese text's English form by binary search over the sorted table, and picks the text
 * to show in a language, converted to code page 932 by Text.
 */
#include "platform/TextCatalogue.h"

#include <algorithm>

#include "platform/CodePage.h"

namespace platform {

const char* TextCatalogue::English(std::string_view japanese) const {
  const CatalogueEntry* end = entries_ + count_;
  // lower_bound relies on the table's byte-by-byte order. The equality check below rejects the
  // next larger entry when the text is absent.
  const CatalogueEntry* found = std::lower_bound(
      entries_, end, japanese, [](const CatalogueEntry& entry, std::string_view key) {
        return std::string_view(entry.japanese) < key;
      });
  if (found == end || std::string_view(found->japanese) != japanese) return nullptr;
  return found->english;
}

const char* TextCatalogue::Utf8(const char* japanese, Language language) const {
  if (language == Language::kJapanese) return japanese;
  const char* english = English(japanese);
  return english != nullptr ? english : japanese;
}

std::string TextCatalogue::Text(const char* japanese, Language language) const {
  return Utf8ToCp932(Utf8(japanese, language));
}

}  // namespace platform
