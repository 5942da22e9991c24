/*
 * Tests the HostFile layer: opening a file emptied for writing, with IfMissing choosing whether a
 * missing path fails or is made; the WriteAll and ReadFull loops; and the HostFile handle that
 * owns a descriptor. WriteAll accepts a write function, so the loop tests pass ScriptedWrite.
 * ScriptedWrite plays the steps in gScript, advances gStep and appends whatever it accepts to
 * gWritten. These three globals are shared and must be reset before each call. Other tests use
 * real files under a TempRoot, a pipe with signals, or child shells that look for inherited
 * descriptors.
 */
#include "platform/HostFile.h"

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "platform/ErrorCodes.h"
#include "tests/support/TempRoot.h"

namespace {

using testsupport::ReadFile;
using testsupport::TempRoot;
using testsupport::WriteFile;

// Byte i is i*13 mod 251; for example byte 20 is 260 mod 251 = 9. The values repeat only every 251
// bytes, so a lost or repeated run whose length is not a multiple of 251 shifts the bytes after it
// and no longer compares equal.
std::string Pattern(size_t size) {
  std::string bytes(size, '\0');
  for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>(i * 13 % 251);
  return bytes;
}

// --- opening a temporary file from empty ---

// Writes `text` through a descriptor from OpenEmptiedForWriting; false when it did not open.
bool WriteEmptied(const std::string& path, platform::IfMissing ifMissing, const std::string& text) {
  const platform::HostFile file = platform::OpenEmptiedForWriting(path, ifMissing);
  // Valid() is checked first, so WriteAll is never called with a descriptor that failed to open.
  return file.Valid() && platform::WriteAll(file.Get(), text.data(), text.size());
}

TEST(EmptiedFile, WritesStartOnAnEmptyFile) {
  TempRoot root;
  const std::string path = root.File("TEMP/file");
  WriteFile(path, "an older and longer content");
  ASSERT_TRUE(WriteEmptied(path, platform::IfMissing::kFail, "new"));
  EXPECT_EQ(ReadFile(path), "new");
  WriteFile(path, "");
  ASSERT_TRUE(WriteEmptied(path, platform::IfMissing::kFail, "again"));
  EXPECT_EQ(ReadFile(path), "again");
}

TEST(EmptiedFile, AMissingFileIsMadeOnlyWhenAskedFor) {
  TempRoot root;
  const std::string path = root.File("missing");
  EXPECT_FALSE(WriteEmptied(path, platform::IfMissing::kFail, "x"));
  EXPECT_EQ(errno, ENOENT);
  ASSERT_TRUE(WriteEmptied(path, platform::IfMissing::kCreate, "made"));
  EXPECT_EQ(ReadFile(path), "made");
}

TEST(EmptiedFile, ADeviceIsOpenedAsItIs) {
  EXPECT_TRUE(platform::OpenEmptiedForWriting("/dev/null", platform::IfMissing::kFail).Valid());
}

// A link planted where the temporary file lies is refused and what it names is left alone, for a
// link to a file with content (which would be emptied) and to a missing one (which would be made).
TEST(EmptiedFile, ASymbolicLinkIsNeverWrittenThrough) {
  // The first target already holds content and the second is missing. Together they cover both
  // harms a followed link could cause: emptying a file and making a new one.
  TempRoot root;
  const std::string victim = root.File("WINDOWS/KESTRUP.INI");
  WriteFile(victim, "[KESTRUP.INI]\r\n");
  for (const std::string& target : {victim, root.File("WINDOWS/made-by-link")}) {
    const std::string link = root.File("dwn1.TMP");
    ::unlink(link.c_str());
    ASSERT_EQ(::symlink(target.c_str(), link.c_str()), 0);
    for (const auto ifMissing : {platform::IfMissing::kFail, platform::IfMissing::kCreate}) {
      EXPECT_FALSE(WriteEmptied(link, ifMissing, "job bytes")) << target;
      // Both IfMissing modes must refuse the link with ELOOP instead of following it.
      EXPECT_EQ(errno, ELOOP) << target;
    }
  }
  EXPECT_EQ(ReadFile(victim), "[KESTRUP.INI]\r\n");
  EXPECT_FALSE(testsupport::FileExists(root.File("WINDOWS/made-by-link")));
  // ELOOP must be reported to callers as access denied.
  EXPECT_EQ(platform::ErrorFromErrno(ELOOP), platform::kErrorAccessDenied);
}

// --- the write loop ---

// A write(2) double that follows a script: each step takes at most `take` bytes, or fails with
// `error`, or takes nothing.
struct WriteStep {
  // A step with take -1 fails with `error`; a step with take 0 accepts no bytes.
  ssize_t take;  // -1: fail with `error`
  int error = 0;
};
std::vector<WriteStep> gScript;
size_t gStep = 0;
std::string gWritten;

ssize_t ScriptedWrite(int, const void* data, size_t size) {
  // Once the script is used up, each call may take up to 1 << 20 = 1048576 bytes, which finishes
  // any remaining data in one call.
  const WriteStep step = gStep < gScript.size() ? gScript[gStep++] : WriteStep{1 << 20};
  if (step.take < 0) {
    errno = step.error;
    return -1;
  }
  // Takes no more than was asked for. With the script {3},{1},{7},{100} on 40 bytes, the writes
  // are 3, 1, 7 and then the 29 bytes still left.
  const size_t n = std::min(size, static_cast<size_t>(step.take));
  gWritten.append(static_cast<const char*>(data), n);
  return static_cast<ssize_t>(n);
}

TEST(WriteAll, FinishesShortWritesAndResumesAfterSignals) {
  const std::string data = Pattern(40);
  struct Case {
    const char* name;
    std::vector<WriteStep> script;
    bool ok;
    int error;  // errno after a failure
    size_t written;
  } cases[] = {
      {"one write takes all", {{100}}, true, 0, 40},
      {"short writes finished", {{3}, {1}, {7}, {100}}, true, 0, 40},
      {"interrupted before any byte", {{-1, EINTR}, {-1, EINTR}, {100}}, true, 0, 40},
      {"short and interrupted in turn", {{5}, {-1, EINTR}, {5}, {-1, EINTR}, {100}}, true, 0, 40},
      {"refused after a short write", {{10}, {-1, EIO}}, false, EIO, 10},
      {"a write that takes nothing is a full disk", {{10}, {0}}, false, ENOSPC, 10},
      {"quota exceeded", {{-1, EDQUOT}}, false, EDQUOT, 0},
  };
  for (const Case& c : cases) {
    gScript = c.script;
    gStep = 0;
    gWritten.clear();
    // errno is cleared so that a value left over from an earlier case cannot satisfy the check at
    // the failure step.
    errno = 0;
    EXPECT_EQ(platform::WriteAll(-1, data.data(), data.size(), ScriptedWrite), c.ok) << c.name;
    if (!c.ok) {
      EXPECT_EQ(errno, c.error) << c.name;
    }
    // gWritten must be exactly a prefix of the data, so no byte may be written twice or skipped
    // across retries. In a failing case the prefix stops where the script refused.
    EXPECT_EQ(gWritten, data.substr(0, c.written)) << c.name;
  }
}

void NoteSignal(int) {}

// A real write into a pipe that blocks while the reader is slow, with signals arriving: without
// SA_RESTART each signal ends the blocked write early, short or with EINTR.
TEST(WriteAll, SignalsDuringABlockingWriteLoseAndRepeatNoByte) {
  struct sigaction action {};
  // Without SA_RESTART, a signal that lands during the blocked write ends it early. The earlier
  // handler is saved so it can be restored after the test.
  action.sa_handler = NoteSignal;  // no SA_RESTART
  struct sigaction previous {};
  ASSERT_EQ(::sigaction(SIGUSR1, &action, &previous), 0);
  int pipeEnds[2];
  ASSERT_EQ(::pipe2(pipeEnds, O_CLOEXEC), 0);
  // 4 << 20 = 4194304 bytes, so the pipe fills and the writer blocks many times.
  const std::string data = Pattern(4 << 20);  // many times what a pipe holds

  std::atomic<bool> done{false};
  bool ok = false;
  std::thread writer([&] {
    ok = platform::WriteAll(pipeEnds[1], data.data(), data.size());
    done = true;
  });
  std::string received;
  std::vector<char> buffer(4096);
  int signals = 0;
  while (received.size() < data.size()) {
    // Sends a signal only while the writer is still running, at most 200 in all, with a
    // 200-microsecond pause after each. The test then requires that more than 10 were sent.
    if (!done && signals < 200) {
      ::pthread_kill(writer.native_handle(), SIGUSR1);
      ++signals;
      ::usleep(200);
    }
    const ssize_t n = platform::ReadSome(pipeEnds[0], buffer.data(), buffer.size());
    // A zero or negative read before every byte has arrived fails the test at once.
    ASSERT_GT(n, 0);
    received.append(buffer.data(), static_cast<size_t>(n));
  }
  writer.join();
  ::close(pipeEnds[0]);
  ::close(pipeEnds[1]);
  ::sigaction(SIGUSR1, &previous, nullptr);
  EXPECT_TRUE(ok);
  EXPECT_GT(signals, 10);
  // Compares with == rather than EXPECT_EQ, so a mismatch does not print both multi-megabyte
  // strings.
  EXPECT_TRUE(received == data) << "bytes lost or repeated";
}

TEST(ReadFull, ReadsUpToTheSizeOrTheEnd) {
  TempRoot root;
  const std::string path = root.File("data");
  WriteFile(path, Pattern(100000));
  const platform::HostFile file = platform::OpenForReading(path);
  ASSERT_TRUE(file.Valid());
  std::vector<char> buffer(70000);
  // The file holds 100000 bytes and the buffer 70000. The first read fills the buffer, the second
  // returns the 30000 that remain, and the third returns 0 at the end of the file.
  EXPECT_EQ(platform::ReadFull(file.Get(), buffer.data(), buffer.size()), 70000);
  EXPECT_EQ(platform::ReadFull(file.Get(), buffer.data(), buffer.size()), 30000);
  EXPECT_EQ(std::string(buffer.data(), 30000), Pattern(100000).substr(70000));
  EXPECT_EQ(platform::ReadFull(file.Get(), buffer.data(), buffer.size()), 0);
}

// --- descriptors and programs started by the process ---

TEST(HostFile, NoDescriptorReachesAProgramTheProcessStarts) {
  TempRoot root;
  WriteFile(root.File("present"), "x");
  std::string beside;
  std::vector<platform::HostFile> files;
  files.push_back(platform::OpenForReading(root.File("present")));
  files.push_back(platform::OpenHostFile(root.File("made"), O_WRONLY | O_CREAT));
  files.push_back(
      platform::OpenEmptiedForWriting(root.File("present"), platform::IfMissing::kFail));
  files.push_back(platform::OpenEmptiedForWriting(root.File("new"), platform::IfMissing::kCreate));
  files.push_back(platform::CreateFileBeside(root.File("present"), &beside));
  for (const platform::HostFile& file : files) {
    ASSERT_TRUE(file.Valid());
    // Each of the five ways of opening must set FD_CLOEXEC.
    EXPECT_NE(::fcntl(file.Get(), F_GETFD) & FD_CLOEXEC, 0) << file.Get();
    // The shell started by system() checks its own /proc/self/fd for that number. `[ ! -e ... ]`
    // exits with 0 only when the descriptor did not reach it.
    const std::string check = "[ ! -e /proc/self/fd/" + std::to_string(file.Get()) + " ]";
    EXPECT_EQ(std::system(check.c_str()), 0) << "descriptor " << file.Get() << " was inherited";
  }
}

TEST(HostFile, OwnsItsDescriptorAcrossMoves) {
  TempRoot root;
  WriteFile(root.File("present"), "x");
  platform::HostFile first = platform::OpenForReading(root.File("present"));
  const int fd = first.Get();
  platform::HostFile second = std::move(first);
  // After the move, only `second` holds the descriptor.
  EXPECT_FALSE(first.Valid());
  EXPECT_EQ(second.Get(), fd);
  second = platform::HostFile();
  // Assigning an empty HostFile closes the descriptor. fcntl on that number must then fail with
  // EBADF.
  EXPECT_EQ(::fcntl(fd, F_GETFD), -1);  // closed once, by the object that held it
  EXPECT_EQ(errno, EBADF);
}

TEST(HostFile, CreateFileBesideMakesANewFileEveryTime) {
  TempRoot root;
  const std::string target = root.File("KESTRUP.INI");
  std::string first;
  std::string second;
  const platform::HostFile a = platform::CreateFileBeside(target, &first);
  const platform::HostFile b = platform::CreateFileBeside(target, &second);
  ASSERT_TRUE(a.Valid() && b.Valid());
  EXPECT_NE(first, second);
  // Both names begin with the target path followed by ".~", which is target.size() + 2 characters,
  // and each call must give a different name.
  EXPECT_EQ(first.compare(0, target.size() + 2, target + ".~"), 0);
}

}  // namespace
