// A program's string table. Entries are written in the source as UTF-8 for readability and held
// in code page 932 from the moment the table is made. A test can remove or replace an entry to
// reach the paths taken when a string cannot be loaded.
#pragma once

#include <initializer_list>
#include <map>
#include <optional>
#include <string>
#include <utility>

class TStringTable {
 public:
  TStringTable(std::initializer_list<std::pair<int, const char*>> utf8Entries);

  // The entry in code page 932, or nothing when the table has no string of that number.
  std::optional<std::string> Load(int id) const;
  // LoadString into a buffer of `size` bytes: at most size - 1 bytes of the entry.
  std::optional<std::string> Load(int id, size_t size) const;

  void Remove(int id) { entries_.erase(id); }
  void Replace(int id, const std::string& cp932) { entries_[id] = cp932; }

 private:
  std::map<int, std::string> entries_;
};
