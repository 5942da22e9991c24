// The open handles of one kind in this process: a number stands for an object until the handle
// is closed. Every handle kind of the platform keeps its objects here.
//
// The table shares ownership of each object with whoever is using it: Find hands out a
// shared_ptr that keeps the object alive for the caller, so closing a handle while another thread
// is inside a call on it only takes the number away, and the object ends when that call is done.
// A later Find of the closed number fails; the kind reports its own error for that (6, "invalid
// handle", for most).
//
// Numbers count up from `first` and wrap around after `last`, skipping numbers still in use, so
// a stale handle rarely meets a new object and an open one never does. Safe to use from any
// thread.
#pragma once

#include <cstddef>
#include <limits>
#include <memory>
#include <mutex>
#include <optional>
#include <unordered_map>

namespace platform {

template <typename Handle, typename Object>
class HandleTable {
 public:
  explicit HandleTable(Handle first, Handle last = std::numeric_limits<Handle>::max())
      : first_(first), last_(last), next_(first) {}

  // The number that now stands for `object`; nothing when every number is in use.
  std::optional<Handle> Add(std::shared_ptr<Object> object) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (entries_.size() > static_cast<std::size_t>(last_ - first_)) return std::nullopt;
    while (entries_.count(next_) != 0) Advance();
    const Handle handle = next_;
    Advance();
    entries_.emplace(handle, std::move(object));
    return handle;
  }

  // The object the handle stands for, kept alive while the caller holds it; nullptr when the
  // handle is not open.
  std::shared_ptr<Object> Find(Handle handle) const {
    std::lock_guard<std::mutex> lock(mutex_);
    const auto found = entries_.find(handle);
    return found != entries_.end() ? found->second : nullptr;
  }

  // Closes the handle and hands back its object (nullptr when the handle was not open). The
  // object ends when its last user lets go of it.
  std::shared_ptr<Object> Remove(Handle handle) {
    std::lock_guard<std::mutex> lock(mutex_);
    const auto found = entries_.find(handle);
    if (found == entries_.end()) return nullptr;
    std::shared_ptr<Object> object = std::move(found->second);
    entries_.erase(found);
    return object;
  }

 private:
  void Advance() { next_ = next_ == last_ ? first_ : next_ + 1; }

  const Handle first_;
  const Handle last_;
  mutable std::mutex mutex_;
  Handle next_;
  std::unordered_map<Handle, std::shared_ptr<Object>> entries_;
};

}  // namespace platform
