// The registry: the few values the programs read, kept in the system root's registry.ini.
//
// A section of registry.ini is a key path below its root ("HKEY_LOCAL_MACHINE\Software\...");
// its entries are the key's values. A key exists when its section, or one below it, exists.
// Values are strings: one that contains "%" reads as an expandable string (kRegExpandSz), any
// other as kRegSz.
//
// As long as registry.ini does not exist, the registry holds the values that a fresh system has:
// "DevicePath" = "%SystemRoot%\inf" in HKEY_LOCAL_MACHINE, key kCurrentVersionKey. Once the
// file exists, it alone counts, so a test can take a value away.
//
// The calls return an error number (0 for success), as the original registry functions do, and
// leave the last error alone.
#pragma once

#include <cstdint>
#include <string>

#include "platform/ErrorCodes.h"
#include "platform/ServiceSlot.h"

namespace platform {

using RegistryKey = std::uintptr_t;
inline constexpr RegistryKey kHkeyClassesRoot = 0x80000000;
inline constexpr RegistryKey kHkeyCurrentUser = 0x80000001;
inline constexpr RegistryKey kHkeyLocalMachine = 0x80000002;
inline constexpr RegistryKey kHkeyUsers = 0x80000003;

inline constexpr uint32_t kKeyRead = 0x20019;
inline constexpr uint32_t kKeyQueryValue = 0x1;

inline constexpr uint32_t kRegSz = 1;
inline constexpr uint32_t kRegExpandSz = 2;

inline constexpr const char* kCurrentVersionKey = "Software\\Microsoft\\Windows\\CurrentVersion";

class Registry {
 public:
  virtual ~Registry() = default;

  // A missing key gives 2; an unknown root key 6.
  virtual uint32_t RegOpenKeyEx(RegistryKey key, const std::string& subKey, uint32_t options,
                                uint32_t access, RegistryKey* result) = 0;
  // `size` holds the caller's buffer size in bytes and receives the value's size with its
  // terminator. A value that does not fit gives 234 and leaves `data` alone; `data` nullptr only
  // asks for the type and size. A missing value gives 2.
  virtual uint32_t RegQueryValueEx(RegistryKey key, const std::string& valueName, uint32_t* type,
                                   std::string* data, uint32_t* size) = 0;
  virtual uint32_t RegCloseKey(RegistryKey key) = 0;
};

// The production implementation over registry.ini.
class FileRegistry : public Registry {
 public:
  uint32_t RegOpenKeyEx(RegistryKey key, const std::string& subKey, uint32_t options,
                        uint32_t access, RegistryKey* result) override;
  uint32_t RegQueryValueEx(RegistryKey key, const std::string& valueName, uint32_t* type,
                           std::string* data, uint32_t* size) override;
  uint32_t RegCloseKey(RegistryKey key) override;
};

ServiceSlot<Registry>& RegistrySlot();
inline Registry& registry() { return RegistrySlot().Get(); }

}  // namespace platform
