/*
 * Keeps the items in a vector and builds two views on them. "name=value" access splits a line at
 * its first "=" and compares names through the platform's case-blind comparison. Comma text is
 * written by CommaText and read back by SetCommaText, using the quoting helpers below.
 */
#include "classlib/TStringList.h"

#include "platform/CodePage.h"

namespace {

// The space and every control character count as separators, but byte 0 does not; bytes above 127
// read as large unsigned values, so they always stay inside an item.
bool IsSeparatorChar(char c) {
  const auto u = static_cast<unsigned char>(c);
  return u >= 1 && u <= 32;
}

size_t SkipSeparators(const std::string& text, size_t pos) {
  while (pos < text.size() && IsSeparatorChar(text[pos])) ++pos;
  return pos;
}

// Reads a quoted item starting at the opening quote; returns the position after it.
size_t ReadQuoted(const std::string& text, size_t pos, std::string* item) {
  // Steps over the opening quote. Example: for `"a""b",c` from 0 the item becomes a"b and the
  // result is 6, the comma's position.
  ++pos;
  while (pos < text.size()) {
    if (text[pos] == '"') {
      if (pos + 1 < text.size() && text[pos + 1] == '"') {
        item->push_back('"');
        pos += 2;
        continue;
      }
      return pos + 1;
    }
    item->push_back(text[pos++]);
  }
  // An item with no closing quote runs to the end of the text.
  return pos;
}

bool NeedsQuotes(const std::string& item) {
  // An empty item is quoted: a lone empty item, or one at the end of the list, would otherwise be
  // lost on reading back.
  if (item.empty()) return true;
  for (char c : item) {
    // A comma ends an unquoted item, so it must be quoted as well.
    if (IsSeparatorChar(c) || c == '"' || c == ',') return true;
  }
  return false;
}

}  // namespace

int TStringList::Add(const std::string& text) {
  items_.push_back(text);
  // The new item is always last, so its index is the new count minus one.
  return Count() - 1;
}

void TStringList::Insert(int index, const std::string& text) {
  items_.insert(items_.begin() + index, text);
}

void TStringList::Delete(int index) { items_.erase(items_.begin() + index); }

int TStringList::IndexOf(const std::string& text) const {
  for (int i = 0; i < Count(); ++i) {
    // With duplicates, the first matching index wins.
    if (platform::EqualsNoCase(items_[static_cast<size_t>(i)], text)) return i;
  }
  return -1;
}

std::string TStringList::Names(int index) const {
  const std::string& line = Strings(index);
  // Only the first "=" splits: "a=b=c" has the name a and the value b=c, and a line without "="
  // has an empty name and value.
  const size_t equals = line.find('=');
  return equals == std::string::npos ? std::string() : line.substr(0, equals);
}

std::string TStringList::ValueFromIndex(int index) const {
  const std::string& line = Strings(index);
  const size_t equals = line.find('=');
  return equals == std::string::npos ? std::string() : line.substr(equals + 1);
}

int TStringList::IndexOfName(const std::string& name) const {
  for (int i = 0; i < Count(); ++i) {
    const std::string& line = items_[static_cast<size_t>(i)];
    const size_t equals = line.find('=');
    // A line without "=" never matches, even when the whole line equals the name.
    if (equals != std::string::npos &&
        platform::EqualsNoCase(std::string_view(line).substr(0, equals), name)) {
      return i;
    }
  }
  return -1;
}

std::string TStringList::Values(const std::string& name) const {
  const int index = IndexOfName(name);
  return index < 0 ? std::string() : ValueFromIndex(index);
}

void TStringList::SetValues(const std::string& name, const std::string& value) {
  const int index = IndexOfName(name);
  // An empty value deletes the line rather than storing "name=".
  if (value.empty()) {
    if (index >= 0) Delete(index);
    return;
  }
  if (index < 0) {
    Add(name + "=" + value);
  } else {
    // The line is rewritten with the caller's spelling of the name, so a change of case in the
    // name replaces the stored one.
    SetStrings(index, name + "=" + value);
  }
}

std::string TStringList::CommaText() const {
  std::string text;
  for (size_t i = 0; i < items_.size(); ++i) {
    // Commas go only between items, with no space, so an empty list gives empty text.
    if (i > 0) text += ',';
    const std::string& item = items_[i];
    if (!NeedsQuotes(item)) {
      text += item;
      continue;
    }
    text += '"';
    for (char c : item) {
      // Each quote is doubled: the item say "hi" is written as "say ""hi""".
      if (c == '"') text += '"';
      text += c;
    }
    text += '"';
  }
  return text;
}

void TStringList::SetCommaText(const std::string& text) {
  // The list is emptied first, so an empty text, or one of separators only, leaves no items.
  Clear();
  size_t pos = SkipSeparators(text, 0);
  while (pos < text.size()) {
    std::string item;
    if (text[pos] == '"') {
      pos = ReadQuoted(text, pos, &item);
    } else {
      const size_t start = pos;
      while (pos < text.size() && !IsSeparatorChar(text[pos]) && text[pos] != ',') ++pos;
      item = text.substr(start, pos - start);
    }
    Add(item);
    pos = SkipSeparators(text, pos);
    // At most one comma is taken between items; a second one starts an empty item, so "a,,b" reads
    // as three items.
    if (pos < text.size() && text[pos] == ',') pos = SkipSeparators(text, pos + 1);
  }
}
