// The process-wide table behind LZ handles: which host file a handle stands for and how it was
// opened. Safe to use from any thread.
#pragma once

#include <mutex>
#include <optional>
#include <unordered_map>

namespace platform {

struct LzFile {
  int fd = -1;
  bool forReading = false;
};

class LzHandleTable {
 public:
  // The new handle (>= 0), never one that is still open.
  int Add(LzFile file);
  std::optional<LzFile> Find(int handle) const;
  // The file the handle stood for, which the caller closes.
  std::optional<LzFile> Remove(int handle);

 private:
  mutable std::mutex mutex_;
  std::unordered_map<int, LzFile> files_;
  int next_ = 0;
};

LzHandleTable& LzHandles();

}  // namespace platform
