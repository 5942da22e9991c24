/*
 * Finds where setup files go and puts them there. GetTargetFolder reads either the registry value
 * DevicePath or the spooler's printer-driver directory for the environment, then expands
 * environment strings in it. CopySetupFiles uses that folder to copy or move named files from a
 * source folder. ScheduleFileMoves queues the REMOVEFILES entries of the setup INI as moves for
 * the next restart.
 */
#include "setuplib/core/SetupFiles.h"

#include "platform/CodePage.h"
#include "platform/ErrorCodes.h"
#include "platform/LastError.h"
#include "platform/Profile.h"
#include "platform/System.h"
#include "platform/SystemRoot.h"
#include "platform/registry/Registry.h"
#include "platform/spooler/Spooler.h"
#include "setuplib/core/InstallLog.h"

namespace setuplib {

namespace {

constexpr uint32_t kPathSize = 260;
constexpr uint32_t kRemoveFilesSize = 8352;

bool ReadDevicePath(std::string* path) {
  platform::Registry& registry = platform::registry();
  platform::RegistryKey key = 0;
  if (registry.RegOpenKeyEx(platform::kHkeyLocalMachine, platform::kCurrentVersionKey, 0,
                            platform::kKeyRead, &key) != 0) {
    return false;
  }
  uint32_t type = 0;
  uint32_t size = kPathSize;
  const bool read = registry.RegQueryValueEx(key, "DevicePath", &type, path, &size) == 0;
  // The key is closed whether or not the read succeeded, so the result is saved first.
  registry.RegCloseKey(key);
  return read;
}

std::string WithoutTrailingBackslash(std::string folder) {
  while (!folder.empty() && (folder.back() == '\\' || folder.back() == '/')) folder.pop_back();
  return folder;
}

}  // namespace

bool GetTargetFolder(const std::string& environment, TargetKind kind, std::string* folder) {
  std::string raw;
  if (kind == TargetKind::kInfFolder) {
    if (!ReadDevicePath(&raw)) return false;
  } else {
    uint32_t needed = 0;
    if (!platform::spooler().GetPrinterDriverDirectory(environment, kPathSize, &needed, &raw)) {
      return false;
    }
  }
  *folder = platform::system().ExpandEnvironmentStrings(raw);
  // Expansion can lengthen the path. A result of 260 characters or more returns false, although
  // *folder still holds the expanded text.
  return folder->size() < kPathSize;
}

bool CopySetupFiles(const std::string& environment, const std::string& sourceFolder,
                    TargetKind kind, const std::vector<std::string>& names) {
  std::string target;
  if (!GetTargetFolder(environment, kind, &target)) return false;
  const std::string source = WithoutTrailingBackslash(sourceFolder);
  // The same-folder test comes before the empty-list test, so an empty list into the same folder
  // still returns true.
  if (platform::EqualsNoCase(source, target)) return true;
  if (names.empty()) return false;
  // Only "Windows NT x86" moves the files, leaving nothing in the source folder; other
  // environments copy them.
  const bool move = platform::EqualsNoCase(environment, platform::kEnvironmentNtX86);
  platform::System& system = platform::system();
  // Files are handled from the last to the first. A bad name or a failed copy stops the loop, so
  // later names in the list may already be in place while earlier ones are not.
  for (auto name = names.rbegin(); name != names.rend(); ++name) {
    if (!platform::IsBareFileName(*name)) return platform::Fail(platform::kErrorInvalidName);
    const std::string from = source + "\\" + *name;
    const std::string to = target + "\\" + *name;
    const bool done = move ? system.MoveFileEx(from, to, platform::kMoveReplaceExisting)
                           : system.CopyFile(from, to, false);
    if (!done) return false;
  }
  return true;
}

bool ScheduleFileMoves() {
  const std::vector<std::string> lines =
      platform::profile().GetSection("REMOVEFILES", kRemoveFilesSize, kSetupIni);
  // Entries run from the last line of the section to the first, and the first failed move stops
  // the rest.
  for (auto line = lines.rbegin(); line != lines.rend(); ++line) {
    const size_t equals = line->find('=');
    // Lines with no '=', an empty source or an empty target are skipped, so "a.tmp=" and "=b" both
    // do nothing.
    if (equals == std::string::npos || equals == 0 || equals + 1 == line->size()) continue;
    const std::string source = line->substr(0, equals);
    const std::string target = line->substr(equals + 1);
    // A target of NUL, in any case, is passed as an empty destination string.
    const std::string to = platform::EqualsNoCase(target, "NUL") ? std::string() : target;
    if (!platform::system().MoveFileEx(source, to, platform::kMoveDelayUntilReboot)) return false;
  }
  return true;
}

}  // namespace setuplib
