#include "platform/HandleTable.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using Table = platform::HandleTable<int, std::string>;

std::shared_ptr<std::string> Object(const char* text) {
  return std::make_shared<std::string>(text);
}

TEST(HandleTable, FindsAnObjectUntilItsHandleIsRemoved) {
  Table table(1);
  const auto first = Object("first");
  const std::optional<int> a = table.Add(first);
  const std::optional<int> b = table.Add(Object("second"));
  ASSERT_TRUE(a && b);
  EXPECT_NE(*a, *b);
  EXPECT_EQ(table.Find(*a), first);
  EXPECT_EQ(*table.Find(*b), "second");
  EXPECT_EQ(table.Find(*b + 100), nullptr);

  EXPECT_EQ(table.Remove(*a), first);
  EXPECT_EQ(table.Find(*a), nullptr);
  EXPECT_EQ(table.Remove(*a), nullptr);
  EXPECT_EQ(*table.Find(*b), "second");
}

// Removing a handle while someone uses its object takes only the number away.
TEST(HandleTable, AnObjectInUseOutlivesItsHandle) {
  Table table(1);
  const int handle = *table.Add(Object("in use"));
  std::shared_ptr<std::string> user = table.Find(handle);
  const std::weak_ptr<std::string> watch = user;
  table.Remove(handle);
  EXPECT_EQ(table.Find(handle), nullptr);
  ASSERT_FALSE(watch.expired());
  EXPECT_EQ(*user, "in use");
  user.reset();
  EXPECT_TRUE(watch.expired());
}

// Numbers 10 to 13: each step adds (an object) or removes (a number), and the table hands out
// the next number after the last one given, wrapping round and skipping those in use.
TEST(HandleTable, NumbersCountUpWrapAroundAndAreNeverGivenTwice) {
  Table table(10, 13);
  struct Step {
    bool add;
    int removed;                // for a removal
    std::optional<int> handed;  // for an addition: the number given, nothing when full
  };
  const Step steps[] = {
      {true, 0, 10},           {true, 0, 11},
      {false, 10, {}},         {true, 0, 12},  // the freed 10 is not handed out again at once
      {true, 0, 13},           {true, 0, 10},  // wrapped round to the first number, free again
      {true, 0, std::nullopt},                 // 10 to 13 all in use
      {false, 12, {}},         {true, 0, 12},  // 11 is still in use and is skipped
  };
  int number = 0;
  for (const Step& step : steps) {
    SCOPED_TRACE(++number);
    if (step.add) {
      EXPECT_EQ(table.Add(Object("x")), step.handed);
    } else {
      EXPECT_NE(table.Remove(step.removed), nullptr);
    }
  }
}

}  // namespace
