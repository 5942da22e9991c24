// The setup library's failure messages: the system's text for an error, in a box titled "問題".
#pragma once

#include <cstdint>

namespace setuplib {

void ShowSystemError(intptr_t ownerWindow, uint32_t errorCode);

// The second box after an INF file that does not parse: the line of the fault.
void ShowInfErrorLine(intptr_t ownerWindow, uint32_t line);

}  // namespace setuplib
