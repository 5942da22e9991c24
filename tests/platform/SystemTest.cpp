/*
 * Checks the emulated system calls against a temporary root, where Windows paths such as C:\TEMP
 * resolve below the root. The reported version follows what TempRoot::SetVersion sets, defaulting
 * to NT 10, and the system folder's name follows the platform. Temporary file names stay unique
 * within and across processes, and a later call removes those of processes that are gone. Copy,
 * move and delete report Windows error codes through GetLastError, while delayed moves are only
 * recorded. Tests that fork pass names back over pipes and keep children alive where liveness
 * matters.
 */
#include "platform/System.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <set>

#include "platform/ErrorCodes.h"
#include "platform/LastError.h"
#include "platform/SystemRoot.h"
#include "tests/support/TempRoot.h"

namespace {

using platform::system;
using testsupport::FileExists;
using testsupport::ReadFile;
using testsupport::TempRoot;
using testsupport::WriteFile;

TEST(System, VersionDefaultsToWindowsNt10) {
  TempRoot root;
  const platform::OsVersionInfo version = system().GetVersionEx();
  EXPECT_EQ(version.platformId, platform::kPlatformNt);
  EXPECT_EQ(version.majorVersion, 10u);
  EXPECT_EQ(version.minorVersion, 0u);
  // The top bit of GetVersion is clear on the NT platform and set on the Windows platform.
  EXPECT_EQ(system().GetVersion() & 0x80000000u, 0u);
  // NT reports SYSTEM32; the Windows platform reports SYSTEM and creates that folder.
  EXPECT_EQ(system().GetSystemDirectory(), "C:\\WINDOWS\\SYSTEM32");
}

TEST(System, VersionComesFromSystemIni) {
  TempRoot root;
  root.SetVersion(platform::kPlatformWindows, 4, 10);
  const platform::OsVersionInfo version = system().GetVersionEx();
  EXPECT_EQ(version.platformId, platform::kPlatformWindows);
  EXPECT_EQ(version.majorVersion, 4u);
  EXPECT_EQ(version.minorVersion, 10u);
  EXPECT_NE(system().GetVersion() & 0x80000000u, 0u);
  EXPECT_EQ(system().GetSystemDirectory(), "C:\\WINDOWS\\SYSTEM");
  EXPECT_TRUE(FileExists(root.File("WINDOWS/SYSTEM")));
}

TEST(System, Folders) {
  TempRoot root;
  EXPECT_EQ(system().GetWindowsDirectory(), "C:\\WINDOWS");
  // The temporary path ends in a backslash, and GetProgramDirectory also creates the program's
  // folder.
  EXPECT_EQ(system().GetTempPath(), "C:\\TEMP\\");
  EXPECT_EQ(system().GetProgramDirectory("KESTRUP"), "C:\\PROGRAMS\\KESTRUP\\");
  EXPECT_TRUE(FileExists(root.File("PROGRAMS/KESTRUP")));
}

TEST(System, TempFileNamesAreUniqueAndCreated) {
  TempRoot root;
  // Before the names below are made: one of them may happen to take the given number.
  std::string name;
  // A nonzero number is returned as given and written into the name as hex digits before ".TMP",
  // but no file is made for it.
  EXPECT_EQ(system().GetTempFileName("C:\\TEMP", "dwn", 0x1A2B, &name), 0x1A2Bu);
  EXPECT_EQ(name, "C:\\TEMP\\dwn1A2B.TMP");
  EXPECT_FALSE(FileExists(platform::HostPath(name)));  // a given number only forms the name
  EXPECT_EQ(system().GetTempFileName("C:\\MISSING", "dwn", 0, &name), 0u);
  std::set<std::string> names;
  for (int i = 0; i < 300; ++i) {
    // With 0, a number is picked and the file is created empty, so each of the 300 names must be
    // new.
    const uint32_t number = system().GetTempFileName(system().GetTempPath(), "dwnload", 0, &name);
    ASSERT_NE(number, 0u);
    ASSERT_EQ(name.rfind("C:\\TEMP\\dwn", 0), 0u) << name;
    ASSERT_EQ(name.substr(name.size() - 4), ".TMP");
    EXPECT_TRUE(names.insert(name).second) << name;
    EXPECT_EQ(ReadFile(platform::HostPath(name)), "");
    EXPECT_TRUE(FileExists(platform::HostPath(name)));
  }
}

TEST(System, TempFileNamesAreUniqueAcrossProcesses) {
  TempRoot root;
  constexpr int kPerProcess = 400;
  int pipes[2][2];
  pid_t children[2];
  // The children live on until both are done: the files of a process that has ended are stale.
  int release[2];
  ASSERT_EQ(::pipe(release), 0);
  // The parent closes each child's write end right after that fork, so the later child does not
  // inherit it and the parent's reads end once the children close theirs.
  for (int child = 0; child < 2; ++child) {
    ASSERT_EQ(::pipe(pipes[child]), 0);
    children[child] = ::fork();
    if (children[child] == 0) {
      ::close(release[1]);
      for (int i = 0; i < kPerProcess; ++i) {
        std::string name;
        system().GetTempFileName("C:\\TEMP\\", "dwn", 0, &name);
        name += '\n';
        (void)!::write(pipes[child][1], name.data(), name.size());
      }
      ::close(pipes[child][1]);
      // The child blocks until the parent closes its end of release after reading both children;
      // the child already closed its own copy, so end-of-file arrives.
      char end;
      (void)!::read(release[0], &end, 1);
      ::_exit(0);
    }
    ::close(pipes[child][1]);
  }
  ::close(release[0]);
  std::set<std::string> names;
  for (int child = 0; child < 2; ++child) {
    std::string all;
    char buffer[4096];
    ssize_t n;
    while ((n = ::read(pipes[child][0], buffer, sizeof buffer)) > 0) all.append(buffer, n);
    ::close(pipes[child][0]);
    // Splits the text at each newline; a name repeated within one child or across both makes
    // insert fail.
    for (size_t start = 0, end; (end = all.find('\n', start)) != std::string::npos;
         start = end + 1) {
      EXPECT_TRUE(names.insert(all.substr(start, end - start)).second);
    }
  }
  ::close(release[1]);
  for (const pid_t child : children) ::waitpid(child, nullptr, 0);
  // 800 distinct names mean no name was handed out to both processes.
  EXPECT_EQ(names.size(), 2u * kPerProcess);
}

// A temporary file whose process is gone is stale: the next one made removes it. A file that a
// living process holds stays, and so do files of other names.
TEST(System, TempFilesOfProcessesThatAreGoneAreRemovedAndThoseInUseStay) {
  TempRoot root;
  // Forks a child that makes one temporary file and sends its name back. The child then either
  // kills itself, leaving the file stale, or waits in pause so the file stays in use. Returns the
  // host path of that name, empty if nothing was read.
  auto madeByChild = [](bool dies, pid_t* pid) {
    int names[2];
    EXPECT_EQ(::pipe(names), 0);
    *pid = ::fork();
    if (*pid == 0) {
      std::string name;
      system().GetTempFileName("C:\\TEMP", "dwn", 0, &name);
      (void)!::write(names[1], name.data(), name.size());
      ::close(names[1]);
      if (dies) ::raise(SIGKILL);
      ::pause();
      ::_exit(0);
    }
    ::close(names[1]);
    char buffer[4096];
    const ssize_t n = ::read(names[0], buffer, sizeof buffer);
    ::close(names[0]);
    return platform::HostPath(std::string(buffer, n > 0 ? n : 0));
  };
  std::string own;
  // Made by the living test process, so it must survive every cleanup below.
  ASSERT_NE(system().GetTempFileName("C:\\TEMP", "dwn", 0, &own), 0u);
  pid_t killed = 0, living = 0;
  const std::string inUse = madeByChild(false, &living);
  const std::string stale = madeByChild(true, &killed);
  ::waitpid(killed, nullptr, 0);
  // Kills the living child if an ASSERT ends the test early; holding pid by reference lets living
  // = 0 disarm it.
  struct Reaper {
    pid_t& pid;
    ~Reaper() {
      if (pid > 0 && ::kill(pid, SIGKILL) == 0) ::waitpid(pid, nullptr, 0);
    }
  } reaper{living};
  // Names close to the temporary-file form that a cleanup must leave alone.
  const std::vector<std::string> others = {"dwn12345.TMP", "dwnXY.TMP", "abc12.TMP", "dwn12.BAK"};
  for (const std::string& other : others) WriteFile(root.File("TEMP/" + other), "");
  ASSERT_TRUE(FileExists(stale));

  std::string next;
  ASSERT_NE(system().GetTempFileName("C:\\TEMP", "dwn", 0, &next), 0u);
  EXPECT_FALSE(FileExists(stale));
  EXPECT_TRUE(FileExists(inUse));
  EXPECT_TRUE(FileExists(platform::HostPath(own)));
  for (const std::string& other : others) EXPECT_TRUE(FileExists(root.File("TEMP/" + other)));

  ::kill(living, SIGKILL);
  ::waitpid(living, nullptr, 0);
  living = 0;
  ASSERT_TRUE(system().DeleteFile(next));
  // With its process gone, the in-use file is now stale and is removed too, even though the prefix
  // is given in capitals.
  ASSERT_NE(system().GetTempFileName("C:\\TEMP", "DWN", 0, &next), 0u);
  EXPECT_FALSE(FileExists(inUse));
  EXPECT_TRUE(FileExists(platform::HostPath(own)));
}

TEST(System, CopyReplacesOrRefusesAndKeepsTheTimeOfLastWrite) {
  TempRoot root;
  WriteFile(root.File("src.bin"), "new content");
  WriteFile(root.File("WINDOWS/dst.bin"), "old");
  // A time of last write far in the past, set on the source so that copying it can be seen.
  const struct timespec old[2] = {{1000000, 0}, {1000000, 0}};
  ::utimensat(AT_FDCWD, root.File("src.bin").c_str(), old, 0);

  // DST.BIN finds the existing dst.bin; with fail-if-exists the copy is refused with file exists
  // and the target is left as it was.
  EXPECT_FALSE(system().CopyFile("C:\\src.bin", "C:\\WINDOWS\\DST.BIN", true));
  EXPECT_EQ(platform::GetLastError(), platform::kErrorFileExists);
  EXPECT_EQ(ReadFile(root.File("WINDOWS/dst.bin")), "old");

  ASSERT_TRUE(system().CopyFile("C:\\src.bin", "C:\\WINDOWS\\DST.BIN", false));
  EXPECT_EQ(ReadFile(root.File("WINDOWS/dst.bin")), "new content");
  struct stat info;
  ASSERT_EQ(::stat(root.File("WINDOWS/dst.bin").c_str(), &info), 0);
  // The copy carries over the source's time of last write.
  EXPECT_EQ(info.st_mtim.tv_sec, 1000000);

  EXPECT_FALSE(system().CopyFile("C:\\missing", "C:\\x", false));
  EXPECT_EQ(platform::GetLastError(), platform::kErrorFileNotFound);
  // A missing target folder gives path not found, distinct from a missing source.
  EXPECT_FALSE(system().CopyFile("C:\\src.bin", "C:\\NOFOLDER\\x", false));
  EXPECT_EQ(platform::GetLastError(), platform::kErrorPathNotFound);
}

// The size limit cuts the second 64 KB write of the copy short; the rest is then refused (EFBIG).
// The copy fails as a full disk, with nothing left beside the target.
void CopyUnderASizeLimit() {
  ::signal(SIGXFSZ, SIG_IGN);
  // Ignoring SIGXFSZ above lets the oversized write fail with EFBIG instead of ending the process.
  const struct rlimit limit = {100000, 100000};
  ::setrlimit(RLIMIT_FSIZE, &limit);
  errno = ENOENT;  // what a stale errno would report
  const bool copied = system().CopyFile("C:\\src.bin", "C:\\WINDOWS\\DST.BIN", false);
  // Only the low byte of the error survives as the exit code, and the test compares it with
  // kErrorDiskFull.
  std::_Exit(copied ? 0 : static_cast<int>(platform::GetLastError() & 0xFF));
}

TEST(System, ACopyCutShortReportsTheFailureThatEndedIt) {
  TempRoot root;
  WriteFile(root.File("src.bin"), std::string(300000, 'q'));
  // EXPECT_EXIT runs the copy in a child, so the size limit never reaches the test process.
  EXPECT_EXIT(CopyUnderASizeLimit(), ::testing::ExitedWithCode(platform::kErrorDiskFull), "");
  EXPECT_FALSE(FileExists(root.File("WINDOWS/dst.bin")));
  DIR* dir = ::opendir(root.File("WINDOWS").c_str());
  ASSERT_NE(dir, nullptr);
  while (const dirent* entry = ::readdir(dir)) {
    // No ".~" temporary file of the failed copy remains.
    EXPECT_EQ(std::string(entry->d_name).find(".~"), std::string::npos) << entry->d_name;
  }
  ::closedir(dir);
}

TEST(System, MoveDeleteAndExists) {
  TempRoot root;
  WriteFile(root.File("a"), "A");
  WriteFile(root.File("b"), "B");
  // Without kMoveReplaceExisting, an existing target is refused with already exists.
  EXPECT_FALSE(system().MoveFileEx("C:\\a", "C:\\b", 0));
  EXPECT_EQ(platform::GetLastError(), platform::kErrorAlreadyExists);
  ASSERT_TRUE(system().MoveFileEx("C:\\a", "C:\\b", platform::kMoveReplaceExisting));
  EXPECT_FALSE(system().FileExists("C:\\a"));
  EXPECT_EQ(ReadFile(root.File("b")), "A");
  // Names match in any case, so C:\B deletes b, and the second delete finds nothing.
  ASSERT_TRUE(system().DeleteFile("C:\\B"));
  EXPECT_FALSE(system().DeleteFile("C:\\B"));
  EXPECT_EQ(platform::GetLastError(), platform::kErrorFileNotFound);
  EXPECT_TRUE(system().FileExists("C:\\windows"));
}

TEST(System, DelayedMovesAreOnlyRecorded) {
  TempRoot root;
  WriteFile(root.File("a"), "A");
  ASSERT_TRUE(system().MoveFileEx("C:\\a", "C:\\b", platform::kMoveDelayUntilReboot));
  ASSERT_TRUE(system().MoveFileEx("C:\\a", "", platform::kMoveDelayUntilReboot));
  EXPECT_TRUE(FileExists(root.File("a")));
  // One line per record, with source and target joined by '|' and the target left empty for a
  // deletion.
  EXPECT_EQ(platform::PendingFileOperations(), "C:\\a|C:\\b\nC:\\a|\n");
}

TEST(System, MoveFileExIsMissingOnWindows9x) {
  TempRoot root;
  root.SetVersion(platform::kPlatformWindows, 4, 10);
  WriteFile(root.File("a"), "A");
  // On the Windows platform this MoveFileEx call fails with call not implemented.
  EXPECT_FALSE(system().MoveFileEx("C:\\a", "C:\\b", platform::kMoveReplaceExisting));
  EXPECT_EQ(platform::GetLastError(), platform::kErrorCallNotImplemented);
}

TEST(System, ExpandEnvironmentStrings) {
  TempRoot root;
  EXPECT_EQ(system().ExpandEnvironmentStrings("%SystemRoot%\\inf"), "C:\\WINDOWS\\inf");
  // %WINDIR% also expands to the Windows folder, while an unknown name and a lone % stay as
  // written.
  EXPECT_EQ(system().ExpandEnvironmentStrings("%WINDIR%\\x;%HOME%;50%"),
            "C:\\WINDOWS\\x;%HOME%;50%");
}

TEST(System, TickCountAdvancesWithSleep) {
  const uint32_t before = system().GetTickCount();
  system().Sleep(30);
  // Unsigned subtraction keeps the difference right even if the count wraps between the two reads.
  EXPECT_GE(system().GetTickCount() - before, 30u);
}

}  // namespace
