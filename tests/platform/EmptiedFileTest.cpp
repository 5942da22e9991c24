/*
 * Checks that OpenEmptiedForWriting returns a descriptor whose writes start on an empty file. It
 * also checks that a missing file fails with ENOENT unless create is true, and that a device such
 * as /dev/null opens. Each test makes its files under a TempRoot, writes through WriteEmptied and
 * reads the result back with ReadFile.
 */
#include "platform/EmptiedFile.h"

#include <unistd.h>

#include <cerrno>

#include <gtest/gtest.h>

#include "tests/support/TempRoot.h"

namespace {

using testsupport::ReadFile;
using testsupport::TempRoot;
using testsupport::WriteFile;

// Writes `text` through a descriptor from OpenEmptiedForWriting; false when it did not open.
bool WriteEmptied(const std::string& path, bool create, const std::string& text) {
  const int fd = platform::OpenEmptiedForWriting(path, create);
  if (fd < 0) return false;
  // Success needs one write call to take every byte, so a short write also returns false.
  const bool written = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
  ::close(fd);
  return written;
}

TEST(EmptiedFile, WritesStartOnAnEmptyFile) {
  TempRoot root;
  const std::string path = root.File("TEMP/file");
  // If the file were not emptied, writing "new" over this would read back as "newolder and longer
  // content".
  WriteFile(path, "an older and longer content");
  ASSERT_TRUE(WriteEmptied(path, false, "new"));
  EXPECT_EQ(ReadFile(path), "new");
  WriteFile(path, "");
  ASSERT_TRUE(WriteEmptied(path, false, "again"));
  EXPECT_EQ(ReadFile(path), "again");
}

TEST(EmptiedFile, AMissingFileIsMadeOnlyWhenAskedFor) {
  TempRoot root;
  const std::string path = root.File("missing");
  EXPECT_FALSE(WriteEmptied(path, false, "x"));
  EXPECT_EQ(errno, ENOENT);
  ASSERT_TRUE(WriteEmptied(path, true, "made"));
  EXPECT_EQ(ReadFile(path), "made");
}

TEST(EmptiedFile, ADeviceIsOpenedAsItIs) {
  const int fd = platform::OpenEmptiedForWriting("/dev/null", false);
  EXPECT_GE(fd, 0);
  if (fd >= 0) ::close(fd);
}

}  // namespace
