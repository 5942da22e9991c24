// The operating system as the setup library classifies it, and the driver environment that
// follows from that.
#pragma once

#include <cstdint>
#include <string>

namespace setuplib {

inline constexpr uint32_t kOsWin32s = 0x0001;
inline constexpr uint32_t kOsWindows9x = 0x0010;
inline constexpr uint32_t kOsNt351 = 0x8001;
inline constexpr uint32_t kOsNt4 = 0x8002;  // Windows NT 4.0 and later
inline constexpr uint32_t kOsOther = 0x0000;

uint32_t ClassifyOs();

// "Windows 4.0" for Windows 95/98, "Windows NT x86" for Windows NT; empty for the others.
std::string EnvironmentFor(uint32_t osCode);

}  // namespace setuplib
