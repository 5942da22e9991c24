/*
 * Tests VerFindFile and VerInstallFile of the version library against a temporary root, where a C:
 * path such as C:\WINDOWS\SYSTEM32\KVLMON.DLL is the host file
 * root.File("WINDOWS/SYSTEM32/KVLMON.DLL"). Find and the VerInstallFile fixture wrap the two calls
 * with fixed names: KVLMON.001 in the driver folder becomes KVLMON.DLL in the system directory.
 * FileInUse holds a lock on a file to make it count as loaded. RefusingSystem is put in the System
 * slot for one scope, so each copy fails with a chosen error and the result bit for that error can
 * be checked.
 */
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "platform/ErrorCodes.h"
#include "platform/LastError.h"
#include "platform/System.h"
#include "platform/version/VersionLibrary.h"
#include "tests/support/TempRoot.h"

namespace {

using platform::versionLibrary;
using testsupport::FileExists;
using testsupport::ReadFile;
using testsupport::TempRoot;
using testsupport::WriteFile;

constexpr const char* kDriverFolder = "C:\\DRIVERS";
constexpr const char* kSystemFolder = "C:\\WINDOWS\\SYSTEM32";

// Holds an advisory lock on a file, as a program that has it loaded does.
class FileInUse {
 public:
  // The shared lock lasts until the destructor closes the descriptor, so a FileInUse scope marks
  // exactly the span in which the file counts as loaded.
  explicit FileInUse(const std::string& hostPath) : fd_(::open(hostPath.c_str(), O_RDONLY)) {
    ::flock(fd_, LOCK_SH);
  }
  ~FileInUse() { ::close(fd_); }

 private:
  int fd_;
};

struct Found {
  uint32_t result;
  std::string current;
  std::string destination;
};

// Both outputs start as "x", so a test can see that the call overwrote them, for example with ""
// when no copy exists. The size is passed as the buffer size for both strings.
Found Find(uint32_t flags, uint32_t size = 260) {
  Found found{0, "x", "x"};
  found.result = versionLibrary().VerFindFile(flags, "KVLMON.DLL", "C:\\WINDOWS", kDriverFolder,
                                              &found.current, size, &found.destination, size);
  return found;
}

TEST(VerFindFile, SharedFilesBelongInTheSystemDirectory) {
  TempRoot root;
  // With the shared-file flag the destination is the system folder even though the driver folder
  // is passed. Without the flag, as checked on the next line, it is the driver folder itself.
  Found found = Find(platform::kVfffIsSharedFile);
  EXPECT_EQ(found.result, 0u);
  EXPECT_EQ(found.current, "");
  EXPECT_EQ(found.destination, kSystemFolder);
  EXPECT_EQ(Find(0).destination, kDriverFolder);

  WriteFile(root.File("WINDOWS/KVLMON.DLL"), "old");  // elsewhere than the destination
  found = Find(platform::kVfffIsSharedFile);
  // The only copy is in C:\WINDOWS. current reports that folder, and the result flags that it
  // differs from the destination.
  EXPECT_EQ(found.result, platform::kVffCurNeDest);
  EXPECT_EQ(found.current, "C:\\WINDOWS");

  WriteFile(root.File("WINDOWS/SYSTEM32/KVLMON.DLL"), "old");
  found = Find(platform::kVfffIsSharedFile);
  EXPECT_EQ(found.result, 0u);
  EXPECT_EQ(found.current, kSystemFolder);
  {
    FileInUse loaded(root.File("WINDOWS/SYSTEM32/KVLMON.DLL"));
    // The lock makes the existing copy in the destination count as in use.
    EXPECT_EQ(Find(platform::kVfffIsSharedFile).result, platform::kVffFileInUse);
  }
  // 10 characters cannot hold C:\WINDOWS\SYSTEM32 (19 characters), so the call reports a small
  // buffer and leaves the destination empty.
  found = Find(platform::kVfffIsSharedFile, 10);
  EXPECT_EQ(found.result, platform::kVffBuffTooSmall);
  EXPECT_EQ(found.destination, "");
}

class VerInstallFile : public ::testing::Test {
 protected:
  void SetUp() override {
    WriteFile(root_.File("DRIVERS/KVLMON.001"), "new monitor");
    system_ = platform::system().GetSystemDirectory();
  }
  // The temporary-name output starts as "x" and must come back empty after every install, whatever
  // the result.
  uint32_t Install(uint32_t flags, const std::string& current = "") {
    std::string temp = "x";
    const uint32_t result = versionLibrary().VerInstallFile(flags, "KVLMON.001", "KVLMON.DLL",
                                                            kDriverFolder, system_, current, &temp);
    EXPECT_EQ(temp, "");
    return result;
  }
  std::string Installed() { return ReadFile(root_.File("WINDOWS/SYSTEM32/KVLMON.DLL")); }

  TempRoot root_;
  std::string system_;
};

TEST_F(VerInstallFile, CopiesUnderTheNewName) {
  EXPECT_EQ(Install(platform::kViffDontDeleteOld), 0u);
  EXPECT_EQ(Installed(), "new monitor");
  EXPECT_TRUE(FileExists(root_.File("DRIVERS/KVLMON.001")));  // the source stays
  // Installing identical content over the earlier copy is no mismatch.
  EXPECT_EQ(Install(platform::kViffDontDeleteOld), 0u);       // the same content again
}

TEST_F(VerInstallFile, OtherContentIsAMismatchUntilForced) {
  WriteFile(root_.File("WINDOWS/SYSTEM32/KVLMON.DLL"), "old monitor");
  // Different content without the force flag is a mismatch, and the installed file stays as it
  // was.
  EXPECT_EQ(Install(platform::kViffDontDeleteOld), platform::kVifMismatch);
  EXPECT_EQ(Installed(), "old monitor");
  EXPECT_EQ(Install(platform::kViffForceInstall), 0u);
  EXPECT_EQ(Installed(), "new monitor");
}

TEST_F(VerInstallFile, WriteProtectedAndInUseTargets) {
  WriteFile(root_.File("WINDOWS/SYSTEM32/KVLMON.DLL"), "old monitor");
  ::chmod(root_.File("WINDOWS/SYSTEM32/KVLMON.DLL").c_str(), 0444);
  EXPECT_EQ(Install(platform::kViffDontDeleteOld),
            platform::kVifMismatch | platform::kVifWriteProt);
  {
    FileInUse loaded(root_.File("WINDOWS/SYSTEM32/KVLMON.DLL"));
    // While the target is locked, even a forced install reports it in use and leaves the old
    // content. Once the scope ends, a forced install overwrites the read-only file.
    EXPECT_EQ(Install(platform::kViffForceInstall), platform::kVifFileInUse);  // even forced
    EXPECT_EQ(Installed(), "old monitor");
  }
  EXPECT_EQ(Install(platform::kViffForceInstall), 0u);
  EXPECT_EQ(Installed(), "new monitor");
}

TEST_F(VerInstallFile, TheOldFileElsewhereIsDeletedUnlessKept) {
  WriteFile(root_.File("WINDOWS/KVLMON.DLL"), "old monitor");
  // The old copy sits in the current folder C:\WINDOWS, not in the destination. Keeping it is the
  // only difference between the two calls.
  EXPECT_EQ(Install(platform::kViffDontDeleteOld, "C:\\WINDOWS"), 0u);
  EXPECT_TRUE(FileExists(root_.File("WINDOWS/KVLMON.DLL")));
  EXPECT_EQ(Install(platform::kViffForceInstall, "C:\\WINDOWS"), 0u);
  EXPECT_FALSE(FileExists(root_.File("WINDOWS/KVLMON.DLL")));
  EXPECT_EQ(Installed(), "new monitor");
}

// A system whose copies are refused as the original platform refuses them.
class RefusingSystem : public platform::HostSystem {
 public:
  // error_ is the error that every CopyFile call fails with through platform::Fail.
  explicit RefusingSystem(uint32_t error) : error_(error) {}
  bool CopyFile(const std::string&, const std::string&, bool) override {
    return platform::Fail(error_);
  }

 private:
  uint32_t error_;
};

TEST_F(VerInstallFile, FailuresReportTheirBits) {
  struct Case {
    uint32_t copyError;
    uint32_t result;
  };
  // Each copy error maps to its own result bit.
  for (const Case& test : {Case{platform::kErrorAccessDenied, platform::kVifAccessViolation},
                           Case{platform::kErrorSharingViolation, platform::kVifSharingViolation},
                           Case{platform::kErrorDiskFull, platform::kVifOutOfSpace}}) {
    RefusingSystem refusing(test.copyError);
    // The guard puts the refusing system in place for this loop pass only, so the later calls
    // below copy through the normal system.
    platform::ScopedServiceReplacement<platform::System> guard(platform::SystemSlot(), refusing);
    EXPECT_EQ(Install(platform::kViffForceInstall), test.result);
  }
  // A missing source file and a destination that cannot be created are reported before any copy;
  // the temporary-name output here is nullptr.
  EXPECT_EQ(versionLibrary().VerInstallFile(0, "NONE.001", "KVLMON.DLL", kDriverFolder, system_, "",
                                            nullptr),
            platform::kVifCannotReadSrc);
  EXPECT_EQ(versionLibrary().VerInstallFile(0, "KVLMON.001", "KVLMON.DLL", kDriverFolder,
                                            "C:\\NOWHERE", "", nullptr),
            platform::kVifCannotCreate);
  EXPECT_EQ(versionLibrary().VerInstallFile(0, "KVLMON.001", "..\\KVLMON.DLL", kDriverFolder,
                                            system_, "", nullptr),
            platform::kVifCannotCreate);
}

}  // namespace
