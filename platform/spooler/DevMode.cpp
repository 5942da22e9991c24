/*
 * Builds and checks device-mode records held as byte vectors, reading and writing little-endian
 * words at fixed offsets. IsValidDevMode checks only that the sizes the record states fit the
 * bytes it has. DefaultDevMode fills a zeroed record of kDevModeSize with the device name and a
 * fixed set of settings, each with its field flag. The CUPS spooler's DocumentProperties builds
 * such a default when a queue's stored record fails the check.
 */
#include "platform/spooler/DevMode.h"

#include <algorithm>

#include "platform/CodePage.h"
#include "platform/spooler/Spooler.h"

namespace platform {

namespace {

// Offsets in the record.
constexpr size_t kDeviceName = 0;
constexpr size_t kDeviceNameLength = 32;
constexpr size_t kSpecVersion = 32;
constexpr size_t kSize = 36;
constexpr size_t kDriverExtra = 38;
constexpr size_t kFields = 40;
constexpr size_t kOrientation = 44;
constexpr size_t kPaperSize = 46;
constexpr size_t kScale = 52;
constexpr size_t kCopies = 54;
constexpr size_t kPrintQuality = 58;
constexpr size_t kColor = 60;
constexpr size_t kYResolution = 64;

constexpr uint16_t kSpecVersionValue = 0x0401;
constexpr uint32_t kFieldOrientation = 0x1;
constexpr uint32_t kFieldPaperSize = 0x2;
constexpr uint32_t kFieldScale = 0x10;
constexpr uint32_t kFieldCopies = 0x100;
constexpr uint32_t kFieldPrintQuality = 0x400;
constexpr uint32_t kFieldColor = 0x800;
constexpr uint32_t kFieldYResolution = 0x2000;
constexpr uint16_t kPortrait = 1;
constexpr uint16_t kPaperA4 = 9;
constexpr uint16_t kColorColor = 2;
constexpr uint16_t kResolution = 600;

// Little-endian; the caller must keep at + 1 inside the vector.
uint16_t Word(const std::vector<uint8_t>& bytes, size_t at) {
  return static_cast<uint16_t>(bytes[at] | (bytes[at + 1] << 8));
}

void PutWord(std::vector<uint8_t>& bytes, size_t at, uint16_t value) {
  bytes[at] = static_cast<uint8_t>(value);
  bytes[at + 1] = static_cast<uint8_t>(value >> 8);
}

void PutDword(std::vector<uint8_t>& bytes, size_t at, uint32_t value) {
  for (size_t i = 0; i < 4; ++i) bytes[at + i] = static_cast<uint8_t>(value >> (8 * i));
}

// The longest start of `name` that fits `room` bytes without splitting a double-byte character.
size_t FittingLength(const std::string& name, size_t room) {
  size_t length = 0;
  while (length < name.size()) {
    const size_t next = length + (IsDbcsLeadByte(static_cast<unsigned char>(name[length])) ? 2 : 1);
    if (next > room || next > name.size()) break;
    length = next;
  }
  return length;
}

}  // namespace

bool IsValidDevMode(const std::vector<uint8_t>& devMode) {
  // The record must reach past the fields dword: at least 44 bytes, a stated size of at least 44,
  // and stated size plus driver extra within the vector. For example, 100 bytes stating size 64
  // and extra 40 fail.
  if (devMode.size() < kFields + 4) return false;
  const size_t size = Word(devMode, kSize);
  return size >= kFields + 4 && size + Word(devMode, kDriverExtra) <= devMode.size();
}

std::vector<uint8_t> DefaultDevMode(const std::string& deviceName) {
  std::vector<uint8_t> mode(kDevModeSize, 0);
  // One byte under the 32-byte field, so the zeroed record always ends the name.
  const size_t nameLength = FittingLength(deviceName, kDeviceNameLength - 1);
  std::copy_n(deviceName.begin(), nameLength, mode.begin() + kDeviceName);
  PutWord(mode, kSpecVersion, kSpecVersionValue);
  PutWord(mode, kSize, static_cast<uint16_t>(kDevModeSize));
  PutDword(mode, kFields,
           kFieldOrientation | kFieldPaperSize | kFieldScale | kFieldCopies | kFieldPrintQuality |
               kFieldColor | kFieldYResolution);
  PutWord(mode, kOrientation, kPortrait);
  PutWord(mode, kPaperSize, kPaperA4);
  PutWord(mode, kScale, 100);
  PutWord(mode, kCopies, 1);
  PutWord(mode, kPrintQuality, kResolution);
  PutWord(mode, kColor, kColorColor);
  PutWord(mode, kYResolution, kResolution);
  return mode;
}

}  // namespace platform
