#include "platform/SystemRoot.h"

#include <gtest/gtest.h>

#include "platform/System.h"
#include "tests/support/TempRoot.h"

namespace {

using testsupport::TempRoot;

TEST(SystemRoot, LayoutIsMadeOnFirstUse) {
  TempRoot root;
  EXPECT_EQ(platform::RootDirectory(), root.Path());
  for (const char* folder : {"WINDOWS", "WINDOWS/INF", "TEMP", "PROGRAMS", "spool", "ports"}) {
    EXPECT_TRUE(testsupport::FileExists(root.File(folder))) << folder;
  }
}

TEST(SystemRoot, DefaultRootFollowsXdgDataHome) {
  TempRoot root;
  ::unsetenv("QZ_SYSTEM_ROOT");
  const std::string previous = std::getenv("XDG_DATA_HOME") ? std::getenv("XDG_DATA_HOME") : "";
  ::setenv("XDG_DATA_HOME", root.Path().c_str(), 1);
  EXPECT_EQ(platform::RootDirectory(), root.Path() + "/qz-system");
  if (previous.empty()) {
    ::unsetenv("XDG_DATA_HOME");
  } else {
    ::setenv("XDG_DATA_HOME", previous.c_str(), 1);
  }
}

TEST(SystemRoot, WindowsPathsResolveBelowTheRoot) {
  TempRoot root;
  testsupport::WriteFile(root.File("WINDOWS/Wininit.ini"), "");
  struct Case {
    std::string path;
    std::string expected;
  } cases[] = {
      {"C:\\WINDOWS\\KESTRUP.INI", root.File("WINDOWS/KESTRUP.INI")},
      {"c:/windows/wininit.INI", root.File("WINDOWS/Wininit.ini")},    // existing name, any case
      {"C:\\windows\\new.ini", root.File("WINDOWS/new.ini")},          // new name as given
      {"C:\\TEMP\\..\\..\\..\\etc\\passwd", root.File("etc/passwd")},  // never above the root
      {"C:WINDOWS", root.File("WINDOWS")},
      {"relative\\name.txt", "relative/name.txt"},
      {"/usr/share/doc", "/usr/share/doc"},
      {root.Path() + "/windows/WININIT.INI", root.File("WINDOWS/Wininit.ini")},
  };
  for (const Case& c : cases) EXPECT_EQ(platform::HostPath(c.path), c.expected) << c.path;
}

// The system calls end a name at its first zero byte, so "..\0" would be read as "..".
TEST(SystemRoot, NameWithAZeroByteIsRefused) {
  TempRoot outer;
  const std::string inner = outer.File("root");
  ::setenv("QZ_SYSTEM_ROOT", inner.c_str(), 1);
  const std::string climbing("C:..\0\\TEMP", 10);
  EXPECT_EQ(platform::HostPath(climbing), "");
  EXPECT_EQ(platform::HostPath(std::string("C:..\0", 5)), "");
  EXPECT_EQ(platform::RootPath(std::string("a\0b", 3)), "");
  // The folder above the root exists; a name with a zero byte names nothing.
  EXPECT_FALSE(platform::system().FileExists(climbing));
}

TEST(SystemRoot, TrailByteThatLooksLikeABackslashIsNoSeparator) {
  TempRoot root;
  // "表示" in code page 932 is 95 5C 8E A6: its first trail byte is 0x5C.
  const std::string name = "\x95\x5C\x8E\xA6.ini";
  EXPECT_EQ(platform::HostPath("C:\\WINDOWS\\" + name), root.File("WINDOWS/" + name));
  EXPECT_EQ(platform::FileNamePart("C:\\A\\" + name), name);
  EXPECT_FALSE(platform::HasFolder(name));
  EXPECT_TRUE(platform::HasFolder("a:b"));
}

}  // namespace
