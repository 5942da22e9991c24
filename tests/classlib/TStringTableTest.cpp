// String tables in both languages: the entries a person reads follow the language, the others
// never do, and a test's replacement stays as the test wrote it.
#include <gtest/gtest.h>

#include "classlib/TStringTable.h"
#include "platform/CodePage.h"

namespace {

using platform::Language;

const platform::CatalogueEntry kEntries[] = {
    {"次へ >", "Next >"},
    {"色ズレ調整", "Color Registration"},
};
const platform::TextCatalogue kEnglish(kEntries, std::size(kEntries));

class TStringTableTest : public ::testing::Test {
 protected:
  ~TStringTableTest() override { platform::SetLanguage(before_); }
  void Speak(Language language) { platform::SetLanguage(language); }

  const Language before_ = platform::CurrentLanguage();
  TStringTable table_{kEnglish,
                      {
                          {1, Translated("次へ >")},
                          {2, "色ズレ調整"},  // a job's document name
                          {3, Translated("色ズレ調整")},
                          {4, Translated("確認")},  // no English form yet
                      }};
};

TEST_F(TStringTableTest, TranslatedEntriesFollowTheLanguageAndPlainOnesNever) {
  Speak(Language::kJapanese);
  EXPECT_EQ(table_.Load(1), platform::Utf8ToCp932("次へ >"));
  EXPECT_EQ(table_.Load(3), platform::Utf8ToCp932("色ズレ調整"));
  Speak(Language::kEnglish);
  EXPECT_EQ(table_.Load(1), "Next >");
  EXPECT_EQ(table_.Load(2), platform::Utf8ToCp932("色ズレ調整"));
  EXPECT_EQ(table_.Load(3), "Color Registration");
  EXPECT_EQ(table_.Load(4), platform::Utf8ToCp932("確認"));
  EXPECT_EQ(table_.Load(1, 5), "Next");  // a buffer of five bytes
  EXPECT_EQ(table_.Load(9), std::nullopt);
}

TEST_F(TStringTableTest, AReplacedEntryReadsAsReplacedUntilItGetsItsOwnTextBack) {
  Speak(Language::kEnglish);
  table_.Replace(1, "Weiter");
  EXPECT_EQ(table_.Load(1), "Weiter");
  table_.Replace(1, platform::Utf8ToCp932("次へ >"));
  EXPECT_EQ(table_.Load(1), "Next >");
  table_.Remove(3);
  EXPECT_EQ(table_.Load(3), std::nullopt);
  table_.Replace(3, platform::Utf8ToCp932("色ズレ調整"));
  EXPECT_EQ(table_.Load(3), "Color Registration");
}

}  // namespace
