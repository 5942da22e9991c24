// The open handles of one kind in this process: a number stands for a value until it is
// removed. Numbers count up from the first one and are not handed out again while in use, so a
// stale handle rarely meets a new object. Safe to use from any thread.
#pragma once

#include <limits>
#include <mutex>
#include <optional>
#include <unordered_map>

namespace platform {

template <typename Handle, typename Value>
class HandleTable {
 public:
  explicit HandleTable(Handle first) : first_(first), next_(first) {}

  Handle Add(Value value) {
    std::lock_guard<std::mutex> lock(mutex_);
    while (entries_.count(next_) != 0) Advance();
    const Handle handle = next_;
    Advance();
    entries_.emplace(handle, std::move(value));
    return handle;
  }

  std::optional<Value> Find(Handle handle) const {
    std::lock_guard<std::mutex> lock(mutex_);
    const auto found = entries_.find(handle);
    if (found == entries_.end()) return std::nullopt;
    return found->second;
  }

  // The value the handle stood for; nothing when it was not open.
  std::optional<Value> Remove(Handle handle) {
    std::lock_guard<std::mutex> lock(mutex_);
    const auto found = entries_.find(handle);
    if (found == entries_.end()) return std::nullopt;
    Value value = std::move(found->second);
    entries_.erase(found);
    return value;
  }

 private:
  void Advance() { next_ = next_ == std::numeric_limits<Handle>::max() ? first_ : next_ + 1; }

  const Handle first_;
  mutable std::mutex mutex_;
  Handle next_;
  std::unordered_map<Handle, Value> entries_;
};

}  // namespace platform
