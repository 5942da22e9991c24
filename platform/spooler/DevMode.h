// Device modes: the bytes of the original's ANSI device-mode record, whose public part is
// kDevModeSize bytes, followed by dmDriverExtra bytes of the driver's own.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace platform {

// A valid device mode carries its own size (at least up to dmFields) and no more driver bytes
// than it holds. A printer whose stored device mode is not valid (installers store 156 zero
// bytes) gets the default one.
bool IsValidDevMode(const std::vector<uint8_t>& devMode);

// The device mode of a printer without one: A4, portrait, one copy, colour, 600 dpi, the device
// name cut to 31 bytes.
std::vector<uint8_t> DefaultDevMode(const std::string& deviceName);

}  // namespace platform
