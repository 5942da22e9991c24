// The process-wide table behind LZ handles: which host file a handle stands for and how it was
// opened. Safe to use from any thread.
#pragma once

#include "platform/HandleTable.h"

namespace platform {

struct LzFile {
  int fd = -1;
  bool forReading = false;
};

// Handles count from 0; Remove gives back the file, which the caller closes.
using LzHandleTable = HandleTable<int, LzFile>;

LzHandleTable& LzHandles();

}  // namespace platform
