// The jobs KESTRUP sends, built here independently of the worker: a wrapped job is the 52-byte
// prologue, "Uf" with the data length in eight digits and "*", the data, and "Ug,1,1*" (settings
// memory initialised) or "Ug,1,0*"; a bare job is the data alone.
#pragma once

#include <cstdio>
#include <string>

namespace testsupport {

inline const std::string kDownloadPrologue(
    "\x1B\x01@EJL\r\n@EJL SE LA = ESC/P\r\n@EJL EN LA = ESC/P\r\n\x1Bz\xD0\x81", 52);

inline std::string DownloadJob(const std::string& data, bool wrapped, bool initializeMemory) {
  if (!wrapped) return data;
  char length[16];
  std::snprintf(length, sizeof length, "Uf%08zu*", data.size());
  return kDownloadPrologue + length + data + (initializeMemory ? "Ug,1,1*" : "Ug,1,0*");
}

// Firmware data whose every block differs, so that a lost or repeated block shows.
inline std::string FirmwareData(size_t size) {
  std::string data(size, '\0');
  for (size_t i = 0; i < size; ++i) data[i] = static_cast<char>((i * 37 + i / 512 + 11) % 256);
  return data;
}

}  // namespace testsupport
