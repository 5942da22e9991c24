/*
 * Maps the version the system reports to the library's OS code, and that code to the spooler
 * environment name that driver installation uses.
 */
#include "setuplib/core/OsVersion.h"

#include "platform/System.h"
#include "platform/spooler/Spooler.h"

namespace setuplib {

uint32_t ClassifyOs() {
  const platform::OsVersionInfo version = platform::system().GetVersionEx();
  switch (version.platformId) {
    case platform::kPlatformWin32s:
      return kOsWin32s;
    case platform::kPlatformWindows:
      return kOsWindows9x;  // the minor version is not looked at
    case platform::kPlatformNt:
      // NT 3.x other than 3.51, for example 3.50, gives kOsOther, while 5.0 and later count as NT
      // 4.
      if (version.majorVersion == 3 && version.minorVersion == 51) return kOsNt351;
      return version.majorVersion >= 4 ? kOsNt4 : kOsOther;
    default:
      return kOsOther;
  }
}

std::string EnvironmentFor(uint32_t osCode) {
  if (osCode == kOsWindows9x) return platform::kEnvironmentWindows4;
  if (osCode == kOsNt351 || osCode == kOsNt4) return platform::kEnvironmentNtX86;
  // Win32s and unknown systems have no environment, so an empty name is returned.
  return {};
}

}  // namespace setuplib
