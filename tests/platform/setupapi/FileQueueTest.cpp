/*
 * Tests the file queue of the setup service. Copies are queued from C:\SRC to C:\DEST, committed,
 * and checked against both the files written and the notifications seen. The fixture opens a fresh
 * queue for each test and closes it in TearDown. Commit wraps the default queue callback in one
 * that logs every notification into events_ before passing it on. RecordingDisplay takes the place
 * of the progress display: it logs each call it gets and answers copy errors from its decisions
 * list, so a test can check what the queue reported and what a user would have been shown.
 */
#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <thread>

#include "platform/ErrorCodes.h"
#include "platform/LastError.h"
#include "platform/SystemRoot.h"
#include "platform/setupapi/CopyProgressDisplay.h"
#include "platform/setupapi/SetupApi.h"
#include "tests/platform/setupapi/InfHelpers.h"
#include "tests/support/TempRoot.h"

namespace {

using platform::CopyErrorDecision;
using platform::FilePaths;
using platform::FileQueueHandle;
using platform::setupApi;
using testsupport::FileExists;
using testsupport::ReadFile;
using testsupport::TempRoot;
using testsupport::WriteFile;

// Shows nothing; records what it was told and answers copy errors from a list.
class RecordingDisplay : public platform::CopyProgressDisplay {
 public:
  void QueueStarted(platform::WindowHandle owner) override {
    calls.push_back("start " + std::to_string(owner));
  }
  void CopyStarted(const FilePaths& paths) override { calls.push_back("copy " + paths.target); }
  void CopyEnded(const FilePaths& paths) override {
    calls.push_back("end " + std::to_string(paths.win32Error));
  }
  // Each failure takes the next decision off the front, so a test must supply one decision for
  // each failure it expects. onError runs first, which lets a test change the files before a
  // retried copy.
  CopyErrorDecision CopyFailed(const FilePaths& paths) override {
    calls.push_back("error " + std::to_string(paths.win32Error));
    if (onError) onError();
    const CopyErrorDecision decision = decisions.front();
    decisions.pop_front();
    return decision;
  }
  void QueueEnded(bool succeeded) override { calls.push_back(succeeded ? "done" : "failed"); }

  // Calls in order, e.g. "copy C:\DEST\B.DLL" then "end 0" for a copy that succeeds.
  std::vector<std::string> calls;
  std::deque<CopyErrorDecision> decisions;
  std::function<void()> onError;
};

// A queue committed through the default callback, every notification written down.
class FileQueueTest : public ::testing::Test {
 protected:
  void SetUp() override { queue_ = setupApi().SetupOpenFileQueue(); }
  void TearDown() override { setupApi().SetupCloseFileQueue(queue_); }

  void Source(const std::string& name, const std::string& content) {
    WriteFile(root_.File("SRC/" + name), content);
  }
  // The empty target name keeps the source name, which is why A.DLL lands as DEST/A.DLL in the
  // first test.
  bool Queue(const std::string& name, uint32_t style = 0) {
    return setupApi().SetupQueueCopy(queue_, "C:\\SRC", name, "C:\\DEST", "", style);
  }
  bool Commit(platform::CopyProgressDisplay* display) {
    // The context is made with owner 42, the same value later passed to the commit; the queue's
    // start then logs "1 42".
    void* context = setupApi().SetupInitDefaultQueueCallbackEx(42, display);
    // Logs each notification as its number, then "target <- source" and the copy's error, except
    // at a copy's start, which has no error yet. A notification without paths logs its param
    // instead.
    const platform::QueueCallback record = [&](void* defaultContext, uint32_t notification,
                                               const FilePaths* paths, std::uintptr_t param) {
      std::string event = std::to_string(notification);
      if (paths != nullptr) {
        event += " " + paths->target + " <- " + paths->source;
        if (notification != platform::kNotifyStartCopy) {
          event += " " + std::to_string(paths->win32Error);
        }
      } else {
        event += " " + std::to_string(param);
      }
      events_.push_back(event);
      return setupApi().SetupDefaultQueueCallback(defaultContext, notification, paths, param);
    };
    const bool ok = setupApi().SetupCommitFileQueue(42, queue_, record, context);
    // The commit's last error is saved before the context is freed and set again afterwards, so a
    // test that reads GetLastError after Commit sees the commit's own error.
    const uint32_t error = platform::GetLastError();
    setupApi().SetupTermDefaultQueueCallback(context);
    platform::SetLastError(error);
    return ok;
  }

  TempRoot root_;
  // Every test starts from a freshly opened queue; a test that closes it must reopen it or set
  // this to the invalid handle.
  FileQueueHandle queue_ = platform::kInvalidFileQueue;
  std::vector<std::string> events_;
};

TEST_F(FileQueueTest, CopiesInQueueOrderWithTheirNotifications) {
  Source("A.DLL", "a");
  Source("B.DLL", "b");
  ASSERT_TRUE(Queue("A.DLL"));
  // The trailing backslashes and the subfolder target show that paths are joined with one
  // separator and that a target name replaces the source name.
  ASSERT_TRUE(
      setupApi().SetupQueueCopy(queue_, "C:\\SRC\\", "B.DLL", "C:\\DEST\\SUB", "B2.DLL", 0));
  EXPECT_TRUE(Commit(nullptr));
  // In the log, 1 is the queue's start with param 42, 11 a copy's start, 12 its end with error 0,
  // and 2 the queue's end with param 1. The copies run in the order they were queued.
  EXPECT_EQ(events_, (std::vector<std::string>{
                         "1 42",
                         "11 C:\\DEST\\A.DLL <- C:\\SRC\\A.DLL",
                         "12 C:\\DEST\\A.DLL <- C:\\SRC\\A.DLL 0",
                         "11 C:\\DEST\\SUB\\B2.DLL <- C:\\SRC\\B.DLL",
                         "12 C:\\DEST\\SUB\\B2.DLL <- C:\\SRC\\B.DLL 0",
                         "2 1",
                     }));
  EXPECT_EQ(ReadFile(root_.File("DEST/A.DLL")), "a");
  EXPECT_EQ(ReadFile(root_.File("DEST/SUB/B2.DLL")), "b");
}

// Another thread closes the queue while its commit is inside the first copy: the commit carries
// on with the queue it started with to the end, and from then on the handle is refused with 6.
TEST_F(FileQueueTest, AQueueClosedByAnotherThreadDuringItsCommitStaysWholeUntilTheCommitEnds) {
  Source("A.DLL", "a");
  Source("B.DLL", "b");
  ASSERT_TRUE(Queue("A.DLL"));
  ASSERT_TRUE(Queue("B.DLL"));
  bool closed = false;
  std::vector<std::string> started;
  const platform::QueueCallback closeAtFirstCopy = [&](void*, uint32_t notification,
                                                       const FilePaths* paths, std::uintptr_t) {
    // Only the queue's start is answered 1; every other notification except a copy's start is
    // answered 0.
    if (notification != platform::kNotifyStartCopy) {
      return notification == platform::kNotifyStartQueue ? 1u : 0u;
    }
    if (started.empty()) {
      // The close runs on another thread and is joined, so it has finished before the first copy
      // goes ahead.
      std::thread([&] { closed = setupApi().SetupCloseFileQueue(queue_); }).join();
    }
    started.push_back(paths->target);
    return platform::kFileOpDoIt;
  };
  EXPECT_TRUE(setupApi().SetupCommitFileQueue(0, queue_, closeAtFirstCopy, nullptr));
  EXPECT_TRUE(closed);
  // Both copies still run, although the handle was closed during the first one.
  EXPECT_EQ(started, (std::vector<std::string>{"C:\\DEST\\A.DLL", "C:\\DEST\\B.DLL"}));
  EXPECT_EQ(ReadFile(root_.File("DEST/B.DLL")), "b");

  // Once the commit has ended, each call refuses the handle with kErrorInvalidHandle.
  EXPECT_FALSE(Queue("A.DLL"));
  EXPECT_EQ(platform::GetLastError(), platform::kErrorInvalidHandle);
  EXPECT_FALSE(setupApi().SetupCommitFileQueue(0, queue_, closeAtFirstCopy, nullptr));
  EXPECT_EQ(platform::GetLastError(), platform::kErrorInvalidHandle);
  EXPECT_FALSE(setupApi().SetupCloseFileQueue(queue_));
  EXPECT_EQ(platform::GetLastError(), platform::kErrorInvalidHandle);
  // The handle is already closed, so TearDown is given the invalid handle rather than the closed
  // one.
  queue_ = platform::kInvalidFileQueue;
}

TEST_F(FileQueueTest, CopyStyleNewerKeepsANewerTarget) {
  struct Case {
    int sourceAge;  // seconds before now
    int targetAge;
    bool replaced;
  };
  // Ages are in seconds before now. A target newer than its source is kept, and an older one or
  // one of the same age is replaced. For example, a source 100 s old and a target 50 s old leave
  // "old" in place.
  for (const Case& test : {Case{100, 50, false}, Case{50, 100, true}, Case{60, 60, true}}) {
    SCOPED_TRACE(std::to_string(test.sourceAge) + " " + std::to_string(test.targetAge));
    // Taken once per case, so equal ages give both files exactly the same time.
    const auto now = std::filesystem::file_time_type::clock::now();
    Source("A.DLL", "new");
    WriteFile(root_.File("DEST/A.DLL"), "old");
    std::filesystem::last_write_time(root_.File("SRC/A.DLL"),
                                     now - std::chrono::seconds(test.sourceAge));
    std::filesystem::last_write_time(root_.File("DEST/A.DLL"),
                                     now - std::chrono::seconds(test.targetAge));
    // A new queue for each case, so copies queued in earlier rounds do not run again.
    setupApi().SetupCloseFileQueue(queue_);
    queue_ = setupApi().SetupOpenFileQueue();
    ASSERT_TRUE(Queue("A.DLL", platform::kCopyNewer));
    EXPECT_TRUE(Commit(nullptr));
    EXPECT_EQ(ReadFile(root_.File("DEST/A.DLL")), test.replaced ? "new" : "old");
  }
  // Without the style an older source still replaces the target.
  setupApi().SetupCloseFileQueue(queue_);
  queue_ = setupApi().SetupOpenFileQueue();
  ASSERT_TRUE(Queue("A.DLL"));
  EXPECT_TRUE(Commit(nullptr));
  EXPECT_EQ(ReadFile(root_.File("DEST/A.DLL")), "new");
}

TEST_F(FileQueueTest, WithoutDisplayAFailedCopyAbortsWithItsError) {
  Source("B.DLL", "b");
  // MISSING.DLL has no source, so its copy fails with error 2, the file-not-found error.
  ASSERT_TRUE(Queue("MISSING.DLL"));
  ASSERT_TRUE(Queue("B.DLL"));
  EXPECT_FALSE(Commit(nullptr));
  EXPECT_EQ(platform::GetLastError(), platform::kErrorFileNotFound);
  // 13 reports the failed copy with error 2. Only the queue's end follows, with param 0, and B.DLL
  // is never started.
  EXPECT_EQ(events_, (std::vector<std::string>{
                         "1 42",
                         "11 C:\\DEST\\MISSING.DLL <- C:\\SRC\\MISSING.DLL",
                         "13 C:\\DEST\\MISSING.DLL <- C:\\SRC\\MISSING.DLL 2",
                         "2 0",
                     }));
  EXPECT_FALSE(FileExists(root_.File("DEST/B.DLL")));
}

TEST_F(FileQueueTest, TheDisplaysUserSkipsOrRetriesAFailedCopy) {
  Source("B.DLL", "b");
  ASSERT_TRUE(Queue("MISSING.DLL"));
  ASSERT_TRUE(Queue("B.DLL"));
  RecordingDisplay display;
  // One skip answers the single failure. The display still gets the failed copy's end with its
  // error before the next copy starts.
  display.decisions = {CopyErrorDecision::kSkip};
  EXPECT_TRUE(Commit(&display));
  EXPECT_EQ(display.calls,
            (std::vector<std::string>{"start 42", "copy C:\\DEST\\MISSING.DLL", "error 2", "end 2",
                                      "copy C:\\DEST\\B.DLL", "end 0", "done"}));
  EXPECT_EQ(ReadFile(root_.File("DEST/B.DLL")), "b");

  // Retry: the user puts the file in place before answering.
  RecordingDisplay retrying;
  // The same queue is committed again, so both copies run once more. The source written in onError
  // lets the retried copy succeed.
  retrying.decisions = {CopyErrorDecision::kRetry};
  retrying.onError = [&] { Source("MISSING.DLL", "found"); };
  EXPECT_TRUE(Commit(&retrying));
  EXPECT_EQ(ReadFile(root_.File("DEST/MISSING.DLL")), "found");

  RecordingDisplay aborting;
  aborting.decisions = {CopyErrorDecision::kAbort};
  // Removing the source makes the copy fail again, and the abort answer ends the commit with that
  // copy's error.
  std::filesystem::remove(root_.File("SRC/MISSING.DLL"));
  EXPECT_FALSE(Commit(&aborting));
  EXPECT_EQ(platform::GetLastError(), platform::kErrorFileNotFound);
  EXPECT_EQ(aborting.calls.back(), "failed");
}

TEST_F(FileQueueTest, TheCallersAnswersSkipAndAbort) {
  Source("A.DLL", "a");
  Source("B.DLL", "b");
  ASSERT_TRUE(Queue("A.DLL"));
  ASSERT_TRUE(Queue("B.DLL"));
  // A's start is answered with skip, B's with abort.
  std::vector<uint32_t> answers = {platform::kFileOpSkip, platform::kFileOpAbort};
  const platform::QueueCallback answer = [&](void*, uint32_t notification, const FilePaths*,
                                             std::uintptr_t) -> uint32_t {
    if (notification != platform::kNotifyStartCopy) return 1;
    const uint32_t next = answers.front();
    answers.erase(answers.begin());
    return next;
  };
  // An abort from the caller fails the commit with 1223, and the skipped A.DLL is not copied
  // either.
  EXPECT_FALSE(setupApi().SetupCommitFileQueue(0, queue_, answer, nullptr));
  EXPECT_EQ(platform::GetLastError(), 1223u);  // cancelled
  EXPECT_FALSE(FileExists(root_.File("DEST/A.DLL")));
  EXPECT_FALSE(FileExists(root_.File("DEST/B.DLL")));

  // A queue start answered with 0 refuses the commit before any copy runs.
  const platform::QueueCallback refuseStart = [](void*, uint32_t, const FilePaths*,
                                                 std::uintptr_t) -> uint32_t { return 0; };
  EXPECT_FALSE(setupApi().SetupCommitFileQueue(0, queue_, refuseStart, nullptr));
  EXPECT_FALSE(FileExists(root_.File("DEST/A.DLL")));
}

TEST_F(FileQueueTest, NamesThatLeaveTheirFolderAreRefused) {
  // Each name is refused both as the source name and as the target name: parent folders with
  // either separator, a subfolder, a drive prefix, and the bare dot names.
  for (const char* name : {"..\\EVIL.DLL", "../EVIL.DLL", "SUB\\A.DLL", "C:EVIL.DLL", "..", "."}) {
    SCOPED_TRACE(name);
    EXPECT_FALSE(setupApi().SetupQueueCopy(queue_, "C:\\SRC", name, "C:\\DEST", "", 0));
    EXPECT_EQ(platform::GetLastError(), platform::kErrorInvalidName);
    EXPECT_FALSE(setupApi().SetupQueueCopy(queue_, "C:\\SRC", "A.DLL", "C:\\DEST", name, 0));
    EXPECT_EQ(platform::GetLastError(), platform::kErrorInvalidName);
  }
  // The handle is checked as well: the invalid handle gives kErrorInvalidHandle even when the
  // names are acceptable.
  EXPECT_FALSE(setupApi().SetupQueueCopy(platform::kInvalidFileQueue, "C:\\SRC", "A.DLL",
                                         "C:\\DEST", "", 0));
  EXPECT_EQ(platform::GetLastError(), platform::kErrorInvalidHandle);
}

TEST(DefaultQueueCallback, AnswersAsTheSystemDoes) {
  // Target, source and error 5; the 5 shows up again in the display's "error 5" calls.
  const FilePaths paths{"C:\\DEST\\A.DLL", "C:\\SRC\\A.DLL", 5};
  // A context made without a display; its answers to the four notifications follow.
  void* alone = setupApi().SetupInitDefaultQueueCallback(0);
  ASSERT_NE(alone, nullptr);
  EXPECT_EQ(setupApi().SetupDefaultQueueCallback(alone, platform::kNotifyStartQueue, nullptr, 0),
            1u);
  EXPECT_EQ(setupApi().SetupDefaultQueueCallback(alone, platform::kNotifyStartCopy, &paths, 0),
            platform::kFileOpDoIt);
  EXPECT_EQ(setupApi().SetupDefaultQueueCallback(alone, platform::kNotifyEndCopy, &paths, 0), 0u);
  EXPECT_EQ(setupApi().SetupDefaultQueueCallback(alone, platform::kNotifyCopyError, &paths, 0),
            platform::kFileOpAbort);
  setupApi().SetupTermDefaultQueueCallback(alone);

  // The display set for the process is the one a plain default callback shows.
  RecordingDisplay display;
  display.decisions = {CopyErrorDecision::kSkip, CopyErrorDecision::kRetry};
  void* shown = nullptr;
  {
    // The display is installed only for this scope, yet the context made inside it still shows
    // that display after the scope ends. So the display is taken when the context is created.
    platform::ScopedServiceReplacement installed(platform::CopyProgressDisplaySlot(), display);
    shown = setupApi().SetupInitDefaultQueueCallback(7);
  }
  // The queue's start reaches the display as "start 7". Each copy error after it takes the
  // display's next decision: skip, then retry.
  setupApi().SetupDefaultQueueCallback(shown, platform::kNotifyStartQueue, nullptr, 7);
  EXPECT_EQ(setupApi().SetupDefaultQueueCallback(shown, platform::kNotifyCopyError, &paths, 0),
            platform::kFileOpSkip);
  EXPECT_EQ(setupApi().SetupDefaultQueueCallback(shown, platform::kNotifyCopyError, &paths, 0),
            platform::kFileOpRetry);
  setupApi().SetupTermDefaultQueueCallback(shown);
  EXPECT_EQ(display.calls, (std::vector<std::string>{"start 7", "error 5", "error 5"}));
}

}  // namespace
