/*
 * Checks TIniFile against a file in the temporary root's WINDOWS folder. It covers integer reading
 * in decimal and in 0x or $ hex, booleans read as integers, the length limit on values read back,
 * and that one object's writes are seen at once by another object on the same file.
 */
#include "classlib/TIniFile.h"

#include <gtest/gtest.h>

#include "tests/support/TempRoot.h"

namespace {

using testsupport::TempRoot;

TEST(TIniFile, IntegerReading) {
  TempRoot root;
  // Letters, an empty value, a bare 0x, trailing text and a number too big for int all give the
  // default 99, while $FFFFFFFF reads as -1.
  testsupport::WriteFile(root.File("WINDOWS/T.INI"),
                         "[S]\ndec=42\nneg=-7\nhex=0x40\nupper=0X1f\ndollar=$FF\nzero=0x0\n"
                         "abc=abc\nempty=\nbare=0x\ntrail=12a\nbig=99999999999\nall=$FFFFFFFF\n");
  TIniFile ini("T.INI");
  struct Case {
    const char* key;
    int expected;
  } cases[] = {
      {"dec", 42},   {"neg", -7}, {"hex", 64},   {"upper", 31},   {"dollar", 255},
      {"zero", 0},   {"abc", 99}, {"empty", 99}, {"missing", 99}, {"bare", 99},
      {"trail", 99}, {"big", 99}, {"all", -1},
  };
  for (const Case& c : cases) EXPECT_EQ(ini.ReadInteger("S", c.key, 99), c.expected) << c.key;
}

TEST(TIniFile, BooleansAreIntegers) {
  TempRoot root;
  testsupport::WriteFile(root.File("WINDOWS/T.INI"), "[S]\noff=0\non=2\nhexoff=0x0\ntext=abc\n");
  TIniFile ini("T.INI");
  EXPECT_FALSE(ini.ReadBool("S", "off", true));
  EXPECT_TRUE(ini.ReadBool("S", "on", false));
  EXPECT_FALSE(ini.ReadBool("S", "hexoff", true));
  // Text that is no number gives back the default passed, here true.
  EXPECT_TRUE(ini.ReadBool("S", "text", true));
  EXPECT_FALSE(ini.ReadBool("S", "missing", false));
}

TEST(TIniFile, ValuesAreReadUpTo2047Characters) {
  TempRoot root;
  TIniFile ini("T.INI");
  ASSERT_TRUE(ini.WriteString("S", "long", std::string(3000, 'x')));
  // Reading cuts the 3000-character value down to 2047 characters.
  EXPECT_EQ(ini.ReadString("S", "long", "").size(), 2047u);
}

TEST(TIniFile, WritesReachTheFileAtOnce) {
  TempRoot root;
  TIniFile writer("T.INI");
  TIniFile reader("T.INI");
  ASSERT_TRUE(writer.WriteInteger("S", "n", 5));
  ASSERT_TRUE(writer.WriteBool("S", "b", true));
  EXPECT_EQ(reader.ReadInteger("S", "n", 0), 5);
  EXPECT_EQ(reader.ReadString("S", "b", ""), "1");
  TStringList keys;
  reader.ReadSection("S", keys);
  // Keys are listed in the order they were written.
  EXPECT_EQ(keys.Items(), (std::vector<std::string>{"n", "b"}));
  ASSERT_TRUE(writer.DeleteKey("S", "n"));
  EXPECT_EQ(reader.ReadInteger("S", "n", -1), -1);
  ASSERT_TRUE(writer.EraseSection("S"));
  reader.ReadSection("S", keys);
  // Reading into the same list again leaves it empty, so ReadSection replaces the list's contents
  // rather than adding to them.
  EXPECT_EQ(keys.Count(), 0);
}

}  // namespace
