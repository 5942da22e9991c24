#include "platform/HostPaths.h"

#include <gtest/gtest.h>

namespace {

// "ド" is E3 83 89 in UTF-8: read as code page 932, 0x89 would begin a character and take the
// "/" after it.
TEST(HostPaths, SplitAtTheLastSlashWhateverTheBytesBeforeIt) {
  struct Case {
    std::string path;
    std::string folder;
    std::string name;
  } cases[] = {
      {"/home/u/ダウンロード/X.QZF", "/home/u/ダウンロード", "X.QZF"},
      {"ドキュメント/V100.DAT", "ドキュメント", "V100.DAT"},
      {"/tmp/a\\b.QZF", "/tmp", "a\\b.QZF"},
      {"C:x.QZF", ".", "C:x.QZF"},
      {"/X.QZF", "/", "X.QZF"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(platform::HostFolderOf(c.path), c.folder) << c.path;
    EXPECT_EQ(platform::HostFileName(c.path), c.name) << c.path;
  }
}

TEST(HostPaths, JoinPutsOneSlashBetween) {
  EXPECT_EQ(platform::JoinHostPath("/tmp/ダウンロード", "V100.DAT"), "/tmp/ダウンロード/V100.DAT");
  EXPECT_EQ(platform::JoinHostPath("/", "V100.DAT"), "/V100.DAT");
  EXPECT_EQ(platform::JoinHostPath(".", "a\\b"), "./a\\b");
}

}  // namespace
