/*
 * Converts every UTF-8 entry to code page 932 once, when the table is built. It keeps the entries
 * as made in made_, and the texts Load returns in entries_, which is the map that Remove and
 * Replace change.
 */
#include "classlib/TStringTable.h"

#include "platform/CodePage.h"

TStringTable::TStringTable(const platform::TextCatalogue& english,
                           std::initializer_list<std::pair<int, TStringTableText>> utf8Entries)
    : english_(english) {
  for (const auto& [id, entry] : utf8Entries) {
    const std::string cp932 = platform::Utf8ToCp932(entry.text);
    // A plain entry stores a null UTF-8 pointer, so it is never looked up in the catalogue.
    made_[id] = {cp932, entry.translated ? entry.text : nullptr};
    entries_[id] = cp932;
  }
}

std::optional<std::string> TStringTable::Load(int id) const {
  const auto entry = entries_.find(id);
  if (entry == entries_.end()) return std::nullopt;
  if (platform::CurrentLanguage() == platform::Language::kEnglish) {
    const auto made = made_.find(id);
    if (made != made_.end() && made->second.utf8 != nullptr &&
        entry->second == made->second.cp932) {
      return english_.Text(made->second.utf8, platform::Language::kEnglish);
    }
  }
  return entry->second;
}

std::optional<std::string> TStringTable::Load(int id, size_t size) const {
  std::optional<std::string> text = Load(id);
  // Example: size 4 keeps "abc" of "abcdef"; size 0 leaves the text whole.
  if (text && size > 0 && text->size() > size - 1) text->resize(size - 1);
  return text;
}
