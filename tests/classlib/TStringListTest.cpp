/*
 * Checks TStringList comma text. Splitting has to handle quotes, blanks, empty items and control
 * characters. Writing quotes only the items that need it, and name=value lines are looked up
 * regardless of case.
 */
#include "classlib/TStringList.h"

#include <gtest/gtest.h>

namespace {

using Strings = std::vector<std::string>;

// Control characters such as \x01, \x1F and tab separate unquoted items just as blanks do.
TEST(TStringList, CommaTextSplitting) {
  struct Case {
    const char* text;
    Strings items;
  } cases[] = {
      {"\"Driver one\"", {"Driver one"}},
      {"\"Driver one\",\"Driver two\"", {"Driver one", "Driver two"}},
      {"a b,c", {"a", "b", "c"}},  // blanks separate unquoted items
      {"  a ,  b  ", {"a", "b"}},
      {"a,,b", {"a", "", "b"}},
      {"a,", {"a"}},   // a trailing comma adds nothing
      {"\"\"", {""}},  // an empty value wrapped in quotes
      {"\"?\"", {"?"}},
      {"\"say \"\"hi\"\"\",x", {"say \"hi\"", "x"}},  // doubled quotes stand for one
      {"\"unterminated", {"unterminated"}},
      {"\x01\x1F"
       "a\tb",
       {"a", "b"}},
      {"\"\x83\x76\x83\x8A\x83\x93\x83\x5E\"", {"\x83\x76\x83\x8A\x83\x93\x83\x5E"}},
      {"", {}},
  };
  for (const Case& c : cases) {
    TStringList list;
    list.SetCommaText(c.text);
    EXPECT_EQ(list.Items(), c.items) << c.text;
  }
}

TEST(TStringList, CommaTextRoundTrips) {
  TStringList list;
  // The items with a blank, a quote, a comma or no text come out quoted, with inner quotes
  // doubled; plain comes out bare.
  for (const char* item : {"plain", "with blank", "", "quote\"d", "a,b"}) list.Add(item);
  EXPECT_EQ(list.CommaText(), "plain,\"with blank\",\"\",\"quote\"\"d\",\"a,b\"");
  TStringList back;
  back.SetCommaText(list.CommaText());
  // Reading the written text back gives the same five items.
  EXPECT_EQ(back.Items(), list.Items());
}

TEST(TStringList, NameValueLines) {
  TStringList list;
  list.SetValues("Driver One", "1,1");
  list.SetValues("Other", "0");
  list.SetValues("DRIVER ONE", "2");  // replaces the line, under the new spelling
  EXPECT_EQ(list.Items(), (Strings{"DRIVER ONE=2", "Other=0"}));
  // Lookup by name ignores case.
  EXPECT_EQ(list.Values("driver one"), "2");
  EXPECT_EQ(list.Names(1), "Other");
  EXPECT_EQ(list.ValueFromIndex(1), "0");
  list.SetValues("other", "");  // an empty value removes the line
  EXPECT_EQ(list.Items(), (Strings{"DRIVER ONE=2"}));
  // Removing a name that is not present changes nothing.
  list.SetValues("absent", "");
  EXPECT_EQ(list.Count(), 1);
  // A name that is not present gives index -1.
  EXPECT_EQ(list.IndexOfName("x"), -1);
}

}  // namespace
