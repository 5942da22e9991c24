// libmspack's SZDD decompressor over memory buffers: the independent reference that the
// decoder's differential test and benchmark compare against.
#pragma once

#include <cstdint>
#include <vector>

namespace testsupport {

// Expands `compressed` into `expanded` (appended); false when libmspack reports an error.
bool MspackExpand(const std::vector<uint8_t>& compressed, std::vector<uint8_t>* expanded);

}  // namespace testsupport
