/*
 * Answers registry opens and queries from registry.ini in the system root, read through the
 * profile service, or from the built-in defaults while that file is absent. Opened keys are kept
 * as full path strings in a handle table. The four root keys are fixed numbers that resolve to
 * their names without any entry. RegOpenKeyEx joins a key's path with a subkey and checks that it
 * exists. RegQueryValueEx turns the key back into its path and looks the value up by name without
 * regard to case.
 */
#include <unistd.h>

#include <optional>
#include <vector>

#include "platform/CodePage.h"
#include "platform/ErrorCodes.h"
#include "platform/HandleTable.h"
#include "platform/Profile.h"
#include "platform/SystemRoot.h"
#include "platform/registry/Registry.h"

namespace platform {

namespace {

constexpr uint32_t kListSize = 1 << 20;

struct DefaultValue {
  const char* key;
  const char* name;
  const char* value;
};

// What a fresh system holds before registry.ini is written.
constexpr DefaultValue kDefaults[] = {
    {"HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Windows\\CurrentVersion", "DevicePath",
     "%SystemRoot%\\inf"},
};

const char* RootName(RegistryKey key) {
  switch (key) {
    case kHkeyClassesRoot:
      return "HKEY_CLASSES_ROOT";
    case kHkeyCurrentUser:
      return "HKEY_CURRENT_USER";
    case kHkeyLocalMachine:
      return "HKEY_LOCAL_MACHINE";
    case kHkeyUsers:
      return "HKEY_USERS";
    default:
      return nullptr;
  }
}

std::string RegistryFile() { return RootPath("registry.ini"); }

// Only the file's existence matters: even an empty registry.ini replaces the defaults.
bool HasStoredRegistry() { return ::access(RegistryFile().c_str(), F_OK) == 0; }

// True when `key` is `path` itself or a key above it.
bool IsAtOrAbove(const std::string& key, const std::string& path) {
  // Case is ignored. For example, key "HKEY_USERS\A" is above section "HKEY_USERS\A\B" because the
  // next character is a backslash, but not above "HKEY_USERS\AB".
  if (EqualsNoCase(key, path)) return true;
  return path.size() > key.size() && path[key.size()] == '\\' &&
         EqualsNoCase(std::string_view(path).substr(0, key.size()), key);
}

bool KeyExists(const std::string& path) {
  if (!HasStoredRegistry()) {
    for (const DefaultValue& value : kDefaults) {
      if (IsAtOrAbove(path, value.key)) return true;
    }
    return false;
  }
  for (const std::string& section : profile().GetSectionNames(kListSize, RegistryFile())) {
    if (IsAtOrAbove(path, section)) return true;
  }
  return false;
}

std::optional<std::string> ValueOf(const std::string& path, const std::string& name) {
  if (!HasStoredRegistry()) {
    for (const DefaultValue& value : kDefaults) {
      if (EqualsNoCase(path, value.key) && EqualsNoCase(name, value.name)) return value.value;
    }
    return std::nullopt;
  }
  // The value name is matched without regard to case, then read back under the spelling the file
  // stores.
  for (const std::string& key : profile().GetKeyNames(path, kListSize, RegistryFile())) {
    if (EqualsNoCase(key, name)) {
      return profile().GetString(path, key, "", kListSize, RegistryFile());
    }
  }
  return std::nullopt;
}

// Opened keys of this process, by their full path. Their numbers stay below those of the root
// keys.
HandleTable<RegistryKey, const std::string>& Keys() {
  static HandleTable<RegistryKey, const std::string> table(1, 0x7FFFFFFF);
  return table;
}

std::optional<std::string> PathOf(RegistryKey key) {
  if (const char* root = RootName(key)) return std::string(root);
  if (const std::shared_ptr<const std::string> path = Keys().Find(key)) return *path;
  return std::nullopt;
}

// For example, "\Software\" becomes "Software". A subkey made only of backslashes becomes empty,
// so the base key itself is opened again.
std::string TrimBackslashes(std::string_view path) {
  while (!path.empty() && path.front() == '\\') path.remove_prefix(1);
  while (!path.empty() && path.back() == '\\') path.remove_suffix(1);
  return std::string(path);
}

}  // namespace

uint32_t FileRegistry::RegOpenKeyEx(RegistryKey key, const std::string& subKey, uint32_t, uint32_t,
                                    RegistryKey* result) {
  const std::optional<std::string> base = PathOf(key);
  if (!base) return kErrorInvalidHandle;
  const std::string relative = TrimBackslashes(subKey);
  const std::string path = relative.empty() ? *base : *base + "\\" + relative;
  if (!KeyExists(path)) return kErrorFileNotFound;
  // Each successful open adds a new entry, even for a path that is already open, so each one needs
  // its own RegCloseKey.
  const std::optional<RegistryKey> opened = Keys().Add(std::make_shared<const std::string>(path));
  if (!opened) return kErrorNotEnoughMemory;
  *result = *opened;
  return kErrorSuccess;
}

uint32_t FileRegistry::RegQueryValueEx(RegistryKey key, const std::string& valueName,
                                       uint32_t* type, std::string* data, uint32_t* size) {
  const std::optional<std::string> path = PathOf(key);
  if (!path) return kErrorInvalidHandle;
  if (data != nullptr && size == nullptr) return kErrorInvalidParameter;
  const std::optional<std::string> value = ValueOf(*path, valueName);
  if (!value) return kErrorFileNotFound;
  if (type != nullptr) *type = value->find('%') != std::string::npos ? kRegExpandSz : kRegSz;
  // The size includes the terminator: "%SystemRoot%\inf" (16 characters) needs 17.
  const uint32_t required = static_cast<uint32_t>(value->size()) + 1;
  const uint32_t given = size != nullptr ? *size : 0;
  // The required size is stored before the buffer check, so a call that gets 234 still learns how
  // much to give.
  if (size != nullptr) *size = required;
  if (data == nullptr) return kErrorSuccess;
  if (given < required) return kErrorMoreData;
  *data = *value;
  return kErrorSuccess;
}

uint32_t FileRegistry::RegCloseKey(RegistryKey key) {
  // Root keys are never in the table, so closing one always succeeds.
  if (RootName(key) != nullptr) return kErrorSuccess;
  return Keys().Remove(key) ? kErrorSuccess : kErrorInvalidHandle;
}

ServiceSlot<Registry>& RegistrySlot() {
  static FileRegistry production;
  static ServiceSlot<Registry> slot(production);
  return slot;
}

}  // namespace platform
