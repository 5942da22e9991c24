#include "platform/lz/LzHandleTable.h"

#include <limits>

namespace platform {

namespace {

int Following(int handle) { return handle == std::numeric_limits<int>::max() ? 0 : handle + 1; }

}  // namespace

int LzHandleTable::Add(LzFile file) {
  std::lock_guard<std::mutex> lock(mutex_);
  // Numbers are not reused at once, so a stale handle rarely meets a new file.
  while (files_.count(next_) != 0) next_ = Following(next_);
  const int handle = next_;
  next_ = Following(next_);
  files_.emplace(handle, file);
  return handle;
}

std::optional<LzFile> LzHandleTable::Find(int handle) const {
  std::lock_guard<std::mutex> lock(mutex_);
  const auto found = files_.find(handle);
  if (found == files_.end()) return std::nullopt;
  return found->second;
}

std::optional<LzFile> LzHandleTable::Remove(int handle) {
  std::lock_guard<std::mutex> lock(mutex_);
  const auto found = files_.find(handle);
  if (found == files_.end()) return std::nullopt;
  const LzFile file = found->second;
  files_.erase(found);
  return file;
}

LzHandleTable& LzHandles() {
  static LzHandleTable table;
  return table;
}

}  // namespace platform
