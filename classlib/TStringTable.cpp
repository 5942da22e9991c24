#include "classlib/TStringTable.h"

#include "platform/CodePage.h"

TStringTable::TStringTable(std::initializer_list<std::pair<int, const char*>> utf8Entries) {
  for (const auto& [id, text] : utf8Entries) entries_[id] = platform::Utf8ToCp932(text);
}

std::optional<std::string> TStringTable::Load(int id) const {
  const auto entry = entries_.find(id);
  if (entry == entries_.end()) return std::nullopt;
  return entry->second;
}

std::optional<std::string> TStringTable::Load(int id, size_t size) const {
  std::optional<std::string> text = Load(id);
  if (text && size > 0 && text->size() > size - 1) text->resize(size - 1);
  return text;
}
