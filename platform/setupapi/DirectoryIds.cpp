/*
 * Maps directory identifiers to folders, first those set on one INF file and then the standard
 * system folders.
 */
#include "platform/setupapi/DirectoryIds.h"

#include "platform/ErrorCodes.h"
#include "platform/LastError.h"
#include "platform/System.h"
#include "platform/setupapi/SetupApi.h"

namespace platform {

std::string StandardDirectory(uint32_t id) {
  switch (id) {
    case kDirIdWindows:
      return system().GetWindowsDirectory();
    case kDirIdSystem:
      return system().GetSystemDirectory();
    case kDirIdDrivers: {
      const bool nt = system().GetVersionEx().platformId == kPlatformNt;
      // The drivers folder lies under the system folder, named DRIVERS on the NT platform and
      // IOSUBSYS otherwise.
      return system().GetSystemDirectory() + (nt ? "\\DRIVERS" : "\\IOSUBSYS");
    }
    case kDirIdInf:
      return system().GetWindowsDirectory() + "\\INF";
    default:
      return "";
  }
}

bool DirectoryIds::Set(uint32_t id, const std::string& directory) {
  if (id < kDirIdUser) return Fail(kErrorInvalidParameter);
  if (directory.empty()) {
    // An empty folder removes the setting, so Resolve falls back to the standard folder, if there
    // is one.
    custom_.erase(id);
  } else {
    custom_[id] = directory;
  }
  return true;
}

std::optional<std::string> DirectoryIds::Resolve(uint32_t id) const {
  if (auto found = custom_.find(id); found != custom_.end()) return found->second;
  std::string standard = StandardDirectory(id);
  if (standard.empty()) return std::nullopt;
  return standard;
}

}  // namespace platform
