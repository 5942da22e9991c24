// A catalogue of the English forms of a program's texts. The texts are written in the source in
// Japanese (UTF-8), as designed; the English forms come from the program's translation file
// (po/<program>/en.po, edited with the usual gettext tools), which the build turns into a table
// compiled into the program.
//
// Chosen here: gettext's file format for every text of the suite, with the lookup done by this
// catalogue rather than by the C library. The logic and qzutil have no Qt, and the C library's
// lookup translates nothing under the "C" locale, where English is most needed; a table compiled
// in needs no locale to be installed and no file to be found at run time.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/Language.h"

namespace platform {

struct CatalogueEntry {
  const char* japanese;  // the text as written in the source, UTF-8
  const char* english;   // its English form, UTF-8
};

// Marks a text written in a table as one that a person reads: the catalogue check finds it, and
// the table's user looks it up when it shows it.
constexpr const char* Readable(const char* utf8) { return utf8; }

class TextCatalogue {
 public:
  // `entries` sorted by their Japanese text, byte by byte.
  TextCatalogue(const CatalogueEntry* entries, size_t count) : entries_(entries), count_(count) {}

  // The English form of a Japanese text, or nullptr when the catalogue has none.
  const char* English(std::string_view japanese) const;

  // A text to show in `language`, UTF-8: its English form under English when the catalogue has
  // one, the text itself otherwise.
  const char* Utf8(const char* japanese, Language language) const;
  // The same in code page 932, the programs' text.
  std::string Text(const char* japanese, Language language) const;
  std::string Text(const char* japanese) const { return Text(japanese, CurrentLanguage()); }

 private:
  const CatalogueEntry* entries_;
  size_t count_;
};

// The English forms of the platform's own texts (po/platform/en.po): the system's error texts.
const TextCatalogue& EnglishCatalogue();

}  // namespace platform
