/*
 * Answers whether the Spooler service is running from the State value of its services file, and
 * caches the answer behind one mutex so that a repeat check costs a single stat. RunningAt
 * compares the root in use and the file's presence, inode and modification time with what the
 * cache last saw, and reads the value again only when one of them differs. SetSpoolerServiceState
 * writes the value and then drops the cache. A missing file counts as running.
 */
#include "platform/services/SpoolerServiceState.h"

#include <sys/stat.h>

#include <mutex>
#include <string>

#include "platform/ErrorCodes.h"
#include "platform/LastError.h"
#include "platform/Profile.h"
#include "platform/SystemRoot.h"

namespace platform {

namespace {

constexpr const char* kServicesFile = "C:\\spool\\services.ini";
// The state last read, valid while the root and the file's version stay the same.
struct ServiceStateCache {
  std::mutex mutex;
  std::string root;
  struct timespec modified = {};
  ino_t inode = 0;
  bool present = false;
  bool valid = false;
  bool running = true;

  void Invalidate() {
    std::lock_guard<std::mutex> lock(mutex);
    valid = false;
  }
};

ServiceStateCache& Cache() {
  static ServiceStateCache cache;
  return cache;
}

bool ReadRunning() {
  const std::string state = profile().GetString("Spooler", "State", "", 16, kServicesFile);
  // Only the text "1" means stopped; "4", an empty value or any other text counts as running.
  return state != std::to_string(kServiceStopped);
}

bool SameFile(const ServiceStateCache& cache, bool present, const struct stat& info) {
  if (present != cache.present) return false;
  // Two absent files match, so a root with no file keeps its cached answer without reading
  // anything.
  if (!present) return true;
  return info.st_ino == cache.inode && info.st_mtim.tv_sec == cache.modified.tv_sec &&
         info.st_mtim.tv_nsec == cache.modified.tv_nsec;
}

}  // namespace

namespace {

bool RunningAt(const std::string& root, const std::string& stateFile) {
  ServiceStateCache& cache = Cache();
  std::lock_guard<std::mutex> lock(cache.mutex);
  struct stat info;
  const bool present = ::stat(stateFile.c_str(), &info) == 0;
  // Inode and time together catch a file replaced by another as well as one rewritten in place.
  if (!cache.valid || root != cache.root || !SameFile(cache, present, info)) {
    cache.running = !present || ReadRunning();
    cache.root = root;
    cache.present = present;
    cache.inode = present ? info.st_ino : 0;
    cache.modified = present ? info.st_mtim : timespec{};
    cache.valid = true;
  }
  return cache.running;
}

}  // namespace

bool SpoolerServiceRunning() { return RunningAt(RootDirectory(), HostPath(kServicesFile)); }

SpoolerServiceWatch::SpoolerServiceWatch()
    : root_(RootDirectory()), stateFile_(HostPath(kServicesFile)) {}

bool SpoolerServiceWatch::Running() const { return RunningAt(root_, stateFile_); }

bool SetSpoolerServiceState(uint32_t state) {
  if (state != kServiceStopped && state != kServiceRunning) return Fail(kErrorInvalidParameter);
  const bool written =
      profile().WriteString("Spooler", "State", std::to_string(state), kServicesFile);
  // The cache is dropped even when the write failed, so the next check reads the file again
  // instead of trusting a timestamp that may not have moved.
  Cache().Invalidate();
  return written;
}

}  // namespace platform
