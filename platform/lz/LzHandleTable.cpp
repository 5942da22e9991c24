#include "platform/lz/LzHandleTable.h"

namespace platform {

LzHandleTable& LzHandles() {
  static LzHandleTable table(0);
  return table;
}

}  // namespace platform
