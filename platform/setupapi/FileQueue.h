// A file queue: copies gathered first and carried out at commit, in queue order, each reported
// to the commit callback (the notifications and answers are described in SetupApi.h).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/setupapi/SetupApi.h"

namespace platform {

struct QueuedCopy {
  std::string source;  // full paths
  std::string target;
  uint32_t style = 0;
};

class FileQueue {
 public:
  void Add(QueuedCopy copy) { copies_.push_back(std::move(copy)); }
  void Add(const std::vector<QueuedCopy>& copies);
  bool Commit(WindowHandle owner, const QueueCallback& callback, void* context) const;

 private:
  enum class Outcome { kDone, kAborted };
  Outcome CommitOne(const QueuedCopy& copy, const QueueCallback& callback, void* context,
                    uint32_t* error) const;

  std::vector<QueuedCopy> copies_;
};

// Carries out one copy: 0 or the error number. With kCopyNewer an existing target that is newer
// than the source is kept, and that counts as done.
uint32_t CopyQueuedFile(const QueuedCopy& copy);

}  // namespace platform
