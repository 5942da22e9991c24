/*
 * Checks TNamedLock under a temporary root. It covers one holder per name, both within a process
 * and across processes, and release by Release, by the destructor or by the holder being killed.
 * It also covers the refusal of names that are not bare, and that locks under different roots stay
 * apart. A lock leaves a file at mutex/<name> under the root.
 */
#include "classlib/NamedLock.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "tests/support/TempRoot.h"

namespace {

TEST(NamedLock, SecondHolderFailsUntilTheFirstReleases) {
  testsupport::TempRoot root;
  TNamedLock first;
  TNamedLock second;
  ASSERT_TRUE(first.Acquire("KESTRUP"));
  EXPECT_TRUE(first.Held());
  // A second object in the same process is refused as well, so holding is not merely per process.
  EXPECT_FALSE(second.Acquire("KESTRUP"));
  EXPECT_FALSE(second.Held());
  // Another name is another lock.
  TNamedLock other;
  EXPECT_TRUE(other.Acquire("OFFSETRV"));
  first.Release();
  EXPECT_FALSE(first.Held());
  EXPECT_TRUE(second.Acquire("KESTRUP"));
  // The second holder's lock file is the same mutex/KESTRUP file under the root.
  EXPECT_TRUE(std::filesystem::exists(root.File("mutex/KESTRUP")));
}

TEST(NamedLock, DestructorReleases) {
  testsupport::TempRoot root;
  {
    TNamedLock first;
    ASSERT_TRUE(first.Acquire("KESTRUP"));
  }
  TNamedLock again;
  EXPECT_TRUE(again.Acquire("KESTRUP"));
}

TEST(NamedLock, OnlyBareNames) {
  testsupport::TempRoot root;
  for (const char* bad :
       {"", ".", "..", "../KESTRUP", "a/b", "a\\b", "C:KESTRUP", "/tmp/x", "Global\\KESTRUP"}) {
    TNamedLock lock;
    EXPECT_FALSE(TNamedLock::IsBareName(bad)) << bad;
    EXPECT_FALSE(lock.Acquire(bad)) << bad;
  }
  EXPECT_TRUE(TNamedLock::IsBareName("KESTRUP"));
  EXPECT_TRUE(TNamedLock::IsBareName("OFFSETRV"));
  EXPECT_TRUE(TNamedLock::IsBareName("\x95\x5C"));  // 表: a trail byte 0x5C is no folder
  // Refused before anything was made.
  EXPECT_FALSE(std::filesystem::exists(root.File("mutex")));
  EXPECT_FALSE(std::filesystem::exists(root.File("KESTRUP")));
}

TEST(NamedLock, HeldByAnotherProcessThenFreedWhenItIsKilled) {
  testsupport::TempRoot root;
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  // The child takes the lock, reports the result over the pipe, then stays in pause until it is
  // killed, so the lock is held by another live process.
  if (child == 0) {
    TNamedLock lock;
    const char answer = lock.Acquire("KESTRUP") ? '1' : '0';
    (void)!::write(ready[1], &answer, 1);
    ::pause();
    // _Exit ends the child without running atexit handlers or the forked copy of the test's
    // teardown.
    std::_Exit(0);
  }
  char answer = 0;
  ASSERT_EQ(::read(ready[0], &answer, 1), 1);
  ASSERT_EQ(answer, '1');
  TNamedLock lock;
  EXPECT_FALSE(lock.Acquire("KESTRUP"));
  ::kill(child, SIGKILL);
  ::waitpid(child, nullptr, 0);
  ::close(ready[0]);
  ::close(ready[1]);
  // The lock file stays behind; it blocks nothing.
  EXPECT_TRUE(std::filesystem::exists(root.File("mutex/KESTRUP")));
  // The killed holder never called Release, yet its hold ended with it.
  EXPECT_TRUE(lock.Acquire("KESTRUP"));
}

TEST(NamedLock, TwoRootsDoNotMeet) {
  TNamedLock inFirst;
  TNamedLock inSecond;
  {
    testsupport::TempRoot first;
    ASSERT_TRUE(inFirst.Acquire("KESTRUP"));
    testsupport::TempRoot second;
    // Under the second root the same name is a different file, so it is free even though inFirst
    // holds it under the first root.
    EXPECT_TRUE(inSecond.Acquire("KESTRUP"));
    inSecond.Release();
  }
  inFirst.Release();
}

}  // namespace
