// The language chosen from the locale, and the catalogue of English forms.
#include <map>
#include <string>

#include <gtest/gtest.h>

#include "platform/CodePage.h"
#include "platform/Language.h"
#include "platform/TextCatalogue.h"

namespace {

using platform::Language;

// The fake environment that Variable reads; each case replaces it whole, so no variable from one
// case leaks into the next.
std::map<std::string, std::string> environment;

// Stands in for getenv when handed to LanguageFromEnvironment: an absent name gives nullptr, while
// a present one gives its text even when that is "", so the empty-variable case can tell the two
// apart. The pointer stays good only until environment is next assigned.
const char* Variable(const char* name) {
  const auto found = environment.find(name);
  return found == environment.end() ? nullptr : found->second.c_str();
}

struct LanguageCase {
  const char* name;
  std::map<std::string, std::string> variables;
  Language expected;
};

TEST(LanguageTest, TheLocaleDecidesAsGettextOrdersItsVariables) {
  // The cases fix the order LC_ALL, then LC_MESSAGES, then LANG, with an empty value skipped.
  // QZ_LANGUAGE overrides all three only for "en" or "ja", so "fr" falls through to LANG. Any
  // locale other than Japanese, C and POSIX included, gives English.
  const LanguageCase cases[] = {
      {"no locale at all", {}, Language::kEnglish},
      {"Japanese LANG", {{"LANG", "ja_JP.UTF-8"}}, Language::kJapanese},
      {"Japanese without a country", {{"LANG", "ja"}}, Language::kJapanese},
      {"C", {{"LANG", "C"}}, Language::kEnglish},
      {"POSIX", {{"LC_ALL", "POSIX"}}, Language::kEnglish},
      {"C.UTF-8", {{"LANG", "C.UTF-8"}}, Language::kEnglish},
      {"another language", {{"LANG", "de_DE.UTF-8"}}, Language::kEnglish},
      {"LC_ALL before LANG", {{"LC_ALL", "C"}, {"LANG", "ja_JP.UTF-8"}}, Language::kEnglish},
      {"LC_MESSAGES before LANG",
       {{"LC_MESSAGES", "ja_JP.eucJP"}, {"LANG", "en_US.UTF-8"}},
       Language::kJapanese},
      {"LC_ALL before LC_MESSAGES",
       {{"LC_ALL", "en_GB.UTF-8"}, {"LC_MESSAGES", "ja_JP.UTF-8"}},
       Language::kEnglish},
      {"an empty variable is skipped",
       {{"LC_ALL", ""}, {"LC_MESSAGES", ""}, {"LANG", "ja_JP.UTF-8"}},
       Language::kJapanese},
      {"LC_CTYPE plays no part", {{"LC_CTYPE", "ja_JP.UTF-8"}}, Language::kEnglish},
      {"forced English", {{"QZ_LANGUAGE", "en"}, {"LC_ALL", "ja_JP.UTF-8"}}, Language::kEnglish},
      {"forced Japanese", {{"QZ_LANGUAGE", "ja"}, {"LANG", "C"}}, Language::kJapanese},
      {"an unknown forced language is ignored",
       {{"QZ_LANGUAGE", "fr"}, {"LANG", "ja_JP.UTF-8"}},
       Language::kJapanese},
  };
  for (const LanguageCase& c : cases) {
    environment = c.variables;
    EXPECT_EQ(platform::LanguageFromEnvironment(Variable), c.expected) << c.name;
  }
  // Cleared so that later tests calling Variable find nothing left over.
  environment.clear();
}

TEST(LanguageTest, SetLanguageFixesTheProcessLanguage) {
  // The language is process-wide, so it is saved here and put back at the end for the tests that
  // follow.
  const Language before = platform::CurrentLanguage();
  platform::SetLanguage(Language::kEnglish);
  EXPECT_EQ(platform::CurrentLanguage(), Language::kEnglish);
  platform::SetLanguage(Language::kJapanese);
  EXPECT_EQ(platform::CurrentLanguage(), Language::kJapanese);
  platform::SetLanguage(before);
}

// Sorted byte by byte, as the build writes a catalogue.
const platform::CatalogueEntry kEntries[] = {
    {"中断", "Cancel"},
    {"中断しました。", "Cancelled."},
    {"送信中\n", "Sending\n"},
};
const platform::TextCatalogue kCatalogue(kEntries, std::size(kEntries));

TEST(TextCatalogueTest, EnglishFormsAreFoundByTheWholeText) {
  EXPECT_STREQ(kCatalogue.English("中断"), "Cancel");
  EXPECT_STREQ(kCatalogue.English("中断しました。"), "Cancelled.");
  EXPECT_STREQ(kCatalogue.English("送信中\n"), "Sending\n");
  // Neither a prefix nor a longer text matches.
  EXPECT_EQ(kCatalogue.English("中"), nullptr);
  EXPECT_EQ(kCatalogue.English("送信中"), nullptr);
  EXPECT_EQ(kCatalogue.English("中断しました。\n"), nullptr);
  // A catalogue with no entries answers nullptr for any text.
  EXPECT_EQ(platform::TextCatalogue(nullptr, 0).English("中断"), nullptr);
}

TEST(TextCatalogueTest, TextsComeInTheLanguageAskedForInCodePage932) {
  EXPECT_STREQ(kCatalogue.Utf8("中断", Language::kJapanese), "中断");
  EXPECT_STREQ(kCatalogue.Utf8("中断", Language::kEnglish), "Cancel");
  // The Japanese form comes back converted to code page 932 rather than as the UTF-8 literal
  // passed in; the English form is plain ASCII and reads the same either way.
  EXPECT_EQ(kCatalogue.Text("中断", Language::kJapanese), "\x92\x86\x92\x66");
  EXPECT_EQ(kCatalogue.Text("中断", Language::kEnglish), "Cancel");
  // A text without an English form stays as written rather than going blank.
  EXPECT_EQ(kCatalogue.Text("印刷", Language::kEnglish), platform::Utf8ToCp932("印刷"));
}

}  // namespace
