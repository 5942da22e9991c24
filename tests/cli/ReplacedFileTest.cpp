// A file qzutil writes replaces its target whole or not at all, and leaves nothing beside it.
#include "cli/ReplacedFile.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

class ReplacedFileTest : public testing::Test {
 protected:
  // Each process gets its own folder holding OUT.BIN with "old", so every test can see whether the
  // target was kept or replaced.
  void SetUp() override {
    folder_ = fs::temp_directory_path() / ("replaced-" + std::to_string(::getpid()));
    fs::create_directories(folder_);
    target_ = (folder_ / "OUT.BIN").string();
    std::ofstream(target_) << "old";
  }
  void TearDown() override { fs::remove_all(folder_); }

  std::string Target() const {
    std::ifstream in(target_);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
  // Counts every entry, so a temporary file left beside the target shows up; 1 means only OUT.BIN
  // is there.
  size_t FilesInFolder() const {
    return static_cast<size_t>(std::distance(fs::directory_iterator(folder_), {}));
  }

  fs::path folder_;
  std::string target_;
};

TEST_F(ReplacedFileTest, ACommittedFileTakesTheTargetsPlaceWithTheModeOfANewFile) {
  // With umask 022, a new file gets 0666 & ~022 = 0644: read and write for the owner, read for the
  // others. The inner scope destroys the file before the umask is restored.
  const mode_t mask = ::umask(022);
  {
    cli::ReplacedFile file(target_);
    ASSERT_TRUE(file.Write("new bytes", 9));
    EXPECT_EQ(Target(), "old");  // nothing reaches the target before the commit
    ASSERT_TRUE(file.Commit());
  }
  ::umask(mask);
  EXPECT_EQ(Target(), "new bytes");
  EXPECT_EQ(fs::status(target_).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                fs::perms::others_read);
  EXPECT_EQ(FilesInFolder(), 1u);
}

TEST_F(ReplacedFileTest, TheModeFollowsTheUmaskInForceWhichStaysAsItWas) {
  // For example, 027 gives 0640, 002 gives 0664 and 077 gives 0600; umask(before) returning mask
  // shows that ReplacedFile left the umask as it found it.
  for (const mode_t mask : {mode_t{027}, mode_t{002}, mode_t{077}}) {
    SCOPED_TRACE(mask);
    const mode_t before = ::umask(mask);
    cli::ReplacedFile file(target_);
    ASSERT_TRUE(file.Write("x", 1));
    ASSERT_TRUE(file.Commit());
    EXPECT_EQ(::umask(before), mask);
    EXPECT_EQ(static_cast<mode_t>(fs::status(target_).permissions() & fs::perms::all),
              0666 & ~mask);
  }
}

TEST_F(ReplacedFileTest, AFileNotCommittedLeavesTheTargetAsItWasAndNothingBesideIt) {
  {
    cli::ReplacedFile file(target_);
    ASSERT_TRUE(file.Write("half", 4));
  }
  EXPECT_EQ(Target(), "old");
  EXPECT_EQ(FilesInFolder(), 1u);
}

// Run in a child: a file-size limit cuts the write short, and the signal it raises is ignored
// so that the write fails. Ends with 0 when the write and the commit failed as the limit says.
[[noreturn]] void WriteBeyondAFileSizeLimit(const std::string& target) {
  // With SIGXFSZ ignored, writing past the limit fails with EFBIG instead of killing the child.
  std::signal(SIGXFSZ, SIG_IGN);
  rlimit limit{};
  limit.rlim_cur = limit.rlim_max = 4096;
  ::setrlimit(RLIMIT_FSIZE, &limit);
  bool failedAsLimited = false;
  {
    cli::ReplacedFile file(target);
    const std::string bytes(8192, 'x');
    const bool wrote = file.Write(bytes.data(), bytes.size());
    const bool committed = file.Commit();
    failedAsLimited = !wrote && !committed && file.error() == EFBIG;
  }
  // The verdict is the child's exit code, which EXPECT_EXIT reads.
  std::_Exit(failedAsLimited ? 0 : 1);
}

TEST_F(ReplacedFileTest, AWriteTheSystemRefusesFailsTheCommitAndKeepsTheTarget) {
  // EXPECT_EXIT runs the writer in a child process, so the lowered limit and the ignored signal
  // never touch the test process.
  EXPECT_EXIT(WriteBeyondAFileSizeLimit(target_), testing::ExitedWithCode(0), "");
  EXPECT_EQ(Target(), "old");
  EXPECT_EQ(FilesInFolder(), 1u);
}

TEST_F(ReplacedFileTest, ATargetInAFolderThatIsNotThereIsReportedAtOnce) {
  cli::ReplacedFile file((folder_ / "missing" / "OUT.BIN").string());
  // The constructor already records the error, before anything is written.
  EXPECT_EQ(file.error(), ENOENT);
  EXPECT_FALSE(file.Write("x", 1));
  EXPECT_FALSE(file.Commit());
}

}  // namespace
