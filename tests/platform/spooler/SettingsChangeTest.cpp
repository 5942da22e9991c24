// The settings-change broadcast, seen in this process and in another one.
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <vector>

#include "platform/spooler/SettingsChange.h"
#include "platform/spooler/Spooler.h"
#include "tests/platform/spooler/SpoolerFixture.h"

namespace spoolertest {
namespace {

using namespace platform;
using std::chrono::milliseconds;

// How long a test waits for a broadcast that must come: generous, so that a loaded machine does
// not fail it. How soon a change arrives is measured by a benchmark, not here.
constexpr milliseconds kArrival{30000};

// Collects the areas a subscriber reports.
class Recorder {
 public:
  void Record(const std::string& area) {
    std::lock_guard<std::mutex> lock(mutex_);
    areas_.push_back(area);
    changed_.notify_all();
  }
  // Waits until `count` broadcasts were reported, at most `limit`.
  bool WaitFor(size_t count, milliseconds limit) {
    std::unique_lock<std::mutex> lock(mutex_);
    return changed_.wait_for(lock, limit, [&] { return areas_.size() >= count; });
  }
  std::vector<std::string> Areas() {
    std::lock_guard<std::mutex> lock(mutex_);
    return areas_;
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<std::string> areas_;
};

using SettingsChangeTest = SpoolerTest;

TEST_F(SettingsChangeTest, PrinterChangesAreBroadcast) {
  InstallDriver();
  Recorder recorder;
  SettingsChangeSubscriber subscriber([&](const std::string& area) { recorder.Record(area); });
  InstallPrinter("Office");
  ASSERT_TRUE(recorder.WaitFor(1, kArrival));
  ASSERT_TRUE(spooler().SetDefaultPrinter("Office"));
  ASSERT_TRUE(recorder.WaitFor(2, kArrival));
  ASSERT_TRUE(BroadcastSettingChange("windows"));
  ASSERT_TRUE(recorder.WaitFor(3, kArrival));
  EXPECT_EQ(recorder.Areas().back(), "windows");
}

TEST_F(SettingsChangeTest, WatchedFileStaysTheSameFile) {
  const std::string path = SettingsChangeFilePath();
  struct stat before, after;
  ASSERT_EQ(::stat(path.c_str(), &before), 0);
  ASSERT_TRUE(BroadcastSettingChange());
  ASSERT_TRUE(BroadcastSettingChange("intl"));
  ASSERT_EQ(::stat(path.c_str(), &after), 0);
  EXPECT_EQ(before.st_ino, after.st_ino);  // a file watcher keeps watching it
  EXPECT_NE(testsupport::ReadFile(path).find("Serial=0000000002"), std::string::npos);
}

TEST_F(SettingsChangeTest, AnotherProcessSeesTheChange) {
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::close(ready[0]);
    Recorder recorder;
    SettingsChangeSubscriber subscriber([&](const std::string& area) { recorder.Record(area); });
    const char go = 1;
    if (::write(ready[1], &go, 1) != 1) ::_exit(3);
    const bool seen = recorder.WaitFor(1, kArrival);
    ::_exit(seen && recorder.Areas()[0] == "windows" ? 0 : 1);
  }
  ::close(ready[1]);
  char go = 0;
  ASSERT_EQ(::read(ready[0], &go, 1), 1);
  ::close(ready[0]);
  ASSERT_TRUE(BroadcastSettingChange());
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "the other process saw no change";
}

TEST_F(SettingsChangeTest, NoBroadcastNoCall) {
  Recorder recorder;
  {
    SettingsChangeSubscriber subscriber([&](const std::string& area) { recorder.Record(area); });
    EXPECT_FALSE(recorder.WaitFor(1, milliseconds(600)));
  }
  EXPECT_TRUE(recorder.Areas().empty());
}

}  // namespace
}  // namespace spoolertest
