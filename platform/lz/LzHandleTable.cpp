/*
 * Closes each LzFile's descriptor when it is destroyed; one lazily built table hands out handles
 * from 0.
 */
#include "platform/lz/LzHandleTable.h"

#include <unistd.h>

namespace platform {

LzFile::~LzFile() { ::close(fd_); }

LzHandleTable& LzHandles() {
  static LzHandleTable table(0, std::numeric_limits<int>::max());
  return table;
}

}  // namespace platform
