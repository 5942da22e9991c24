// The system's text for an error number, as FormatMessage gives it from the system table, in the
// language of the process: code page 932, one line, no line break at the end. Every number that the
// platform produces has a text; any other number gets one general text (the caller shows the
// number).
#pragma once

#include <cstdint>
#include <string>

namespace platform {

std::string SystemErrorText(uint32_t code);

// True when `code` has a text of its own (not the general one).
bool HasSystemErrorText(uint32_t code);

}  // namespace platform
