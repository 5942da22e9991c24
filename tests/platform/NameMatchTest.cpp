#include "platform/NameMatch.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct Case {
  std::vector<std::string> names;
  std::string wanted;
  int expected;  // the index found, -1 for none
};

int IndexOf(const std::vector<std::string>& names, const std::string& wanted) {
  const auto found = platform::FindByName(
      names, wanted, [](const std::string& name) -> const std::string& { return name; });
  return found == names.end() ? -1 : static_cast<int>(found - names.begin());
}

TEST(NameMatch, ExactNameElseTheOneFoldedMatch) {
  const Case cases[] = {
      {{"Office", "OFFICE"}, "OFFICE", 1},            // exact wins over an earlier folded match
      {{"Office", "Lab"}, "office", 0},               // the one folded match
      {{"Office", "OFFICE"}, "office", -1},           // two folded matches: ambiguous
      {{"Office", "OFFICE", "office"}, "office", 2},  // exact even among several folded ones
      {{"Office"}, "Offic", -1},
      {{}, "Office", -1},
      // The trail byte 0x61 of a double-byte character is no letter "a" to fold.
      {{"\x83\x61"}, "\x83\x41", -1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(IndexOf(c.names, c.wanted), c.expected) << c.wanted;
  }
}

}  // namespace
