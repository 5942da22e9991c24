/*
 * Drives the SetupAPI layer through an INF install section without copying anything. The fixture
 * writes an INF with the NT version header, opens it together with a file queue, and queues a
 * section's CopyFiles. It then commits the queue with a callback that records each copy as "target
 * <- source" and skips it. The tests cover where files go through DestinationDirs and settable
 * directory identifiers, and which sections are refused with which error. Two further tests check
 * the standard directory identifiers for each system version and which identifiers a caller may
 * set.
 */
#include <gtest/gtest.h>

#include "platform/ErrorCodes.h"
#include "platform/LastError.h"
#include "platform/System.h"
#include "platform/SystemRoot.h"
#include "platform/setupapi/SetupApi.h"
#include "tests/platform/setupapi/InfHelpers.h"
#include "tests/support/TempRoot.h"

namespace {

using platform::FilePaths;
using platform::InfHandle;
using platform::setupApi;
using setupapitest::kVersionNt;
using testsupport::TempRoot;

// Queues the install section's copies and gives each one as "target <- source", in order;
// nothing is copied.
class InstallSection : public ::testing::Test {
 protected:
  // Must run before Install or SetupSetDirectoryId, because both need the INF handle and the queue
  // that this sets.
  void Open(const std::string& body) {
    inf_ = setupapitest::OpenInf(setupapitest::WriteInf("T.INF", kVersionNt + body));
    queue_ = setupApi().SetupOpenFileQueue();
  }
  // Also called by hand between cases. On its first such call it closes the invalid handles the
  // fields start with.
  void TearDown() override {
    setupApi().SetupCloseFileQueue(queue_);
    setupApi().SetupCloseInfFile(inf_);
  }
  bool Install(const std::string& section) {
    // Every relative source resolves under C:\SRC, so each expected source below begins with that
    // folder.
    return setupApi().SetupInstallFilesFromInfSection(inf_, 0, queue_, section, "C:\\SRC", 0);
  }
  std::vector<std::string> Queued() {
    std::vector<std::string> copies;
    const platform::QueueCallback list = [&](void*, uint32_t notification, const FilePaths* paths,
                                             std::uintptr_t) -> uint32_t {
      // Any notification other than the start of a copy is answered with 1, so the commit goes on.
      if (notification != platform::kNotifyStartCopy) return 1;
      copies.push_back(paths->target + " <- " + paths->source);
      // Skipping each file keeps the host untouched while its paths are still reported in queue
      // order.
      return platform::kFileOpSkip;
    };
    EXPECT_TRUE(setupApi().SetupCommitFileQueue(0, queue_, list, nullptr));
    return copies;
  }

  // Declared first, so it is constructed before the INF and queue handles and destroyed after
  // them.
  TempRoot root_;
  InfHandle inf_ = platform::kInvalidInfHandle;
  platform::FileQueueHandle queue_ = platform::kInvalidFileQueue;
};

TEST_F(InstallSection, CopyFilesDirectivesAndTheirDestinations) {
  // Expected order: Driver's two files, then Monitor, then the @ file, then Help from the second
  // CopyFiles line. "UI.DLL, UI.DL_" gives a target name and then a different source name.
  Open(
      "[Install]\r\nCopyFiles = Driver, Monitor, @SINGLE.PPD\r\nCopyFiles = Help\r\n"
      "[Driver]\r\nDRV.DLL\r\nUI.DLL, UI.DL_\r\n"
      "[Monitor]\r\nMON.DLL\r\n"
      "[Help]\r\nHELP.HLP\r\n"
      "[DestinationDirs]\r\nDefaultDestDir = 66000\r\nMonitor = 11\r\nHelp = 10, HELP\\QZ\r\n");
  // Registers the user identifier that DefaultDestDir names. Lists without their own
  // DestinationDirs entry, and the @ file, land in C:\DRIVERS.
  ASSERT_TRUE(setupApi().SetupSetDirectoryId(inf_, 66000, "C:\\DRIVERS"));
  // Asked for in lower case while the INF says [Install], so section names match without regard to
  // case.
  ASSERT_TRUE(Install("install"));
  EXPECT_EQ(Queued(), (std::vector<std::string>{
                          "C:\\DRIVERS\\DRV.DLL <- C:\\SRC\\DRV.DLL",
                          "C:\\DRIVERS\\UI.DLL <- C:\\SRC\\UI.DL_",
                          "C:\\WINDOWS\\SYSTEM32\\MON.DLL <- C:\\SRC\\MON.DLL",
                          "C:\\DRIVERS\\SINGLE.PPD <- C:\\SRC\\SINGLE.PPD",
                          "C:\\WINDOWS\\HELP\\QZ\\HELP.HLP <- C:\\SRC\\HELP.HLP",
                      }));
}

TEST_F(InstallSection, WithoutDestinationDirsFilesGoToTheSystemDirectory) {
  Open("[Install]\r\nCopyFiles = Driver\r\n[Driver]\r\nDRV.DLL\r\n");
  // With no DestinationDirs section at all, the target is the system folder.
  ASSERT_TRUE(Install("Install"));
  EXPECT_EQ(Queued(),
            std::vector<std::string>{"C:\\WINDOWS\\SYSTEM32\\DRV.DLL <- C:\\SRC\\DRV.DLL"});
}

struct RefusedCase {
  const char* name;
  const char* body;
  uint32_t error;
};

TEST_F(InstallSection, RefusedSectionsQueueNothing) {
  const std::vector<RefusedCase> cases = {
      {"a name that climbs out", "[I]\r\nCopyFiles=L\r\n[L]\r\nGOOD.DLL\r\n..\\EVIL.DLL\r\n",
       platform::kErrorInvalidName},
      {"a source name with a folder", "[I]\r\nCopyFiles=L\r\n[L]\r\nA.DLL,..\\..\\SECRET\r\n",
       platform::kErrorInvalidName},
      {"an @ name with a folder", "[I]\r\nCopyFiles=@SUB\\A.DLL\r\n", platform::kErrorInvalidName},
      {"a subfolder that climbs out",
       "[I]\r\nCopyFiles=L\r\n[L]\r\nA.DLL\r\n[DestinationDirs]\r\nL=10,..\\..\\x\r\n",
       platform::kErrorInvalidName},
      {"an identifier never set",
       "[I]\r\nCopyFiles=L\r\n[L]\r\nA.DLL\r\n[DestinationDirs]\r\nL=66000\r\n",
       platform::kErrorPathNotFound},
      {"a missing file list", "[I]\r\nCopyFiles=NOLIST\r\n", platform::kErrorSectionNotFound},
      {"a missing install section", "[Other]\r\n", platform::kErrorSectionNotFound},
  };
  for (const RefusedCase& test : cases) {
    SCOPED_TRACE(test.name);
    // Closes the previous case's INF and queue before the next Open replaces the handles.
    TearDown();
    Open(test.body);
    EXPECT_FALSE(Install("I"));
    EXPECT_EQ(platform::GetLastError(), test.error);
    // In the first case GOOD.DLL comes before the bad name, yet nothing is queued: a refused
    // section leaves no partial copies.
    EXPECT_TRUE(Queued().empty());
  }
}

TEST(DirectoryIds, StandardIdentifiersFollowTheSystem) {
  struct Case {
    uint32_t platformId;
    uint32_t major;
    uint32_t id;
    const char* folder;
  };
  const Case cases[] = {
      {platform::kPlatformNt, 4, 10, "C:\\WINDOWS"},
      {platform::kPlatformNt, 4, 11, "C:\\WINDOWS\\SYSTEM32"},
      {platform::kPlatformNt, 4, 12, "C:\\WINDOWS\\SYSTEM32\\DRIVERS"},
      {platform::kPlatformNt, 4, 17, "C:\\WINDOWS\\INF"},
      {platform::kPlatformWindows, 4, 11, "C:\\WINDOWS\\SYSTEM"},
      {platform::kPlatformWindows, 4, 12, "C:\\WINDOWS\\SYSTEM\\IOSUBSYS"},
      {platform::kPlatformNt, 4, 66000, ""},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.id);
    TempRoot root;
    // StandardDirectory reads the platform and major version set here, so identifiers 11 and 12
    // differ between kPlatformNt and kPlatformWindows.
    root.SetVersion(test.platformId, test.major, 0);
    // A non-standard identifier such as 66000 gives an empty folder.
    EXPECT_EQ(platform::StandardDirectory(test.id), test.folder);
  }
}

TEST(DirectoryIds, OnlyIdentifiersFromTheUserRangeCanBeSet) {
  TempRoot root;
  const InfHandle inf = setupapitest::OpenInf(setupapitest::WriteInf("T.INF", kVersionNt));
  // A standard identifier cannot be redirected.
  EXPECT_FALSE(setupApi().SetupSetDirectoryId(inf, 11, "C:\\ELSEWHERE"));
  EXPECT_EQ(platform::GetLastError(), platform::kErrorInvalidParameter);
  EXPECT_TRUE(setupApi().SetupSetDirectoryId(inf, platform::kDirIdUser, "C:\\X"));
  setupApi().SetupCloseInfFile(inf);
  // After the INF is closed, its handle is refused before the identifier is looked at.
  EXPECT_FALSE(setupApi().SetupSetDirectoryId(inf, 66000, "C:\\X"));
  EXPECT_EQ(platform::GetLastError(), platform::kErrorInvalidHandle);
}

}  // namespace
