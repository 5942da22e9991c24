// A program's string table. Entries are written in the source as UTF-8 for readability and held
// in code page 932 from the moment the table is made. A test can remove or replace an entry to
// reach the paths taken when a string cannot be loaded.
//
// An entry that a person reads is written Translated("..."): under English it loads as its form
// in the program's English catalogue. Entries that other programs or the printer read (driver
// names, a job's document name) are written plain and load as they are in every language.
#pragma once

#include <initializer_list>
#include <map>
#include <optional>
#include <string>
#include <utility>

#include "platform/TextCatalogue.h"

// One entry's text as written in the table: plain, or marked as a text a person reads.
struct TStringTableText {
  // Not explicit: a plain entry is written as its bare text.
  constexpr TStringTableText(const char* utf8) : text(utf8) {}
  constexpr TStringTableText(const char* utf8, bool read) : text(utf8), translated(read) {}
  const char* text;
  bool translated = false;
};

// Marks a table entry as a text a person reads.
constexpr TStringTableText Translated(const char* utf8) { return {utf8, true}; }

class TStringTable {
 public:
  TStringTable(const platform::TextCatalogue& english,
               std::initializer_list<std::pair<int, TStringTableText>> utf8Entries);

  // The entry in code page 932, in the language of the process, or nothing when the table has
  // no string of that number.
  std::optional<std::string> Load(int id) const;
  // LoadString into a buffer of `size` bytes: at most size - 1 bytes of the entry.
  std::optional<std::string> Load(int id, size_t size) const;

  void Remove(int id) { entries_.erase(id); }
  // The entry reads `cp932` in every language until it is given back the text it was made with.
  void Replace(int id, const std::string& cp932) { entries_[id] = cp932; }

 private:
  // An entry as the table was made: its text in code page 932 and, for one a person reads, the
  // text to look up in the catalogue.
  struct Made {
    std::string cp932;
    const char* utf8 = nullptr;
  };
  const platform::TextCatalogue& english_;
  std::map<int, Made> made_;
  std::map<int, std::string> entries_;  // code page 932, as loaded under Japanese
};
