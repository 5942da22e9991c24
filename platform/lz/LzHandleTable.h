// The process-wide table behind LZ handles: which host file a handle stands for and how it was
// opened. Safe to use from any thread.
#pragma once

#include "platform/HandleTable.h"

namespace platform {

// An open host file; it is closed when the last user of its handle lets go of it, so a close
// while a copy runs on another thread never hands the descriptor to a new file mid-copy.
class LzFile {
 public:
  LzFile(int fd, bool forReading) : fd_(fd), forReading_(forReading) {}
  ~LzFile();
  LzFile(const LzFile&) = delete;
  LzFile& operator=(const LzFile&) = delete;

  int Fd() const { return fd_; }
  bool ForReading() const { return forReading_; }

 private:
  const int fd_;
  const bool forReading_;
};

// Handles count from 0.
using LzHandleTable = HandleTable<int, LzFile>;

LzHandleTable& LzHandles();

}  // namespace platform
