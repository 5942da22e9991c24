// The broadcast of changed settings: every running program of this system root learns that
// printers or the default printer changed, as it learned it from WM_WININICHANGE.
//
// A broadcast rewrites the small file SettingsChangeFilePath() in place (its serial number and
// the area that changed). A Qt program adds that path to a QFileSystemWatcher; other code keeps a
// SettingsChangeSubscriber. The file is changed in place, never replaced, because a watcher of a
// replaced file stops watching.
#pragma once

#include <atomic>
#include <functional>
#include <string>
#include <thread>

namespace platform {

// Tells every subscriber of the root that settings of `area` ("windows") changed. The spooler
// calls it for each printer added, changed or removed and for a new default printer.
bool BroadcastSettingChange(const std::string& area = "windows");

// Host path of the watched file (made if missing).
std::string SettingsChangeFilePath();

// Calls `onChange` with the area on a thread of its own for every broadcast after its creation,
// those of this process included.
class SettingsChangeSubscriber {
 public:
  explicit SettingsChangeSubscriber(std::function<void(const std::string& area)> onChange);
  ~SettingsChangeSubscriber();
  SettingsChangeSubscriber(const SettingsChangeSubscriber&) = delete;
  SettingsChangeSubscriber& operator=(const SettingsChangeSubscriber&) = delete;

 private:
  void Watch();

  std::function<void(const std::string&)> onChange_;
  std::string path_;
  std::string seen_;
  int wakePipe_[2] = {-1, -1};
  std::atomic<bool> stopping_{false};
  std::thread thread_;
};

}  // namespace platform
