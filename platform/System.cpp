/*
 * Carries out the host System service over paths of the system root: the version comes from the
 * [Version] section of system.ini with defaults, the Windows, system, temp and program folders are
 * fixed names made on demand, and temporary names, copies, moves, deletes and environment
 * expansion work on the host paths that HostPath gives. Failures set the last error through Fail.
 * A move delayed until reboot only appends a "from|to" line to a pending list, which
 * PendingFileOperations returns. SystemSlot holds the production HostSystem so that a replacement
 * can take its place.
 */
#include "platform/System.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "platform/AbortCheck.h"
#include "platform/CodePage.h"
#include "platform/ErrorCodes.h"
#include "platform/HostFile.h"
#include "platform/HostPaths.h"
#include "platform/LastError.h"
#include "platform/Profile.h"
#include "platform/StoredFile.h"
#include "platform/SystemRoot.h"
#include "platform/TemporaryFiles.h"

namespace platform {

namespace {

constexpr const char* kSystemIni = "C:\\system.ini";
constexpr const char* kPendingList = "pending-moves.txt";

// Only a text that strtoul reads to its very end counts, so an empty field or "10a" gives
// defaultValue. The buffer size of 32 keeps at most 31 characters.
uint32_t ReadVersionField(const char* key, uint32_t defaultValue) {
  const std::string text = profile().GetString("Version", key, "", 32, kSystemIni);
  char* end = nullptr;
  const unsigned long value = std::strtoul(text.c_str(), &end, 10);
  return (text.empty() || *end != '\0') ? defaultValue : static_cast<uint32_t>(value);
}

// "C:\TEMP" becomes "C:\TEMP\", a folder already ending in either slash stays as it is, and an
// empty folder becomes "\".
std::string WithBackslash(std::string folder) {
  if (folder.empty() || (folder.back() != '\\' && folder.back() != '/')) folder += '\\';
  return folder;
}

bool IsFolder(const std::string& hostPath) {
  struct stat info;
  return ::stat(hostPath.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool IsRegularFile(const std::string& hostPath, struct stat* info) {
  return ::stat(hostPath.c_str(), info) == 0 && S_ISREG(info->st_mode);
}

// Copies through a temporary file renamed into place; the copy keeps the source's time of last
// write, as the original platform's copy does (copy styles compare those times).
bool CopyContent(const std::string& from, const struct stat& source, const std::string& to) {
  const HostFile in = OpenForReading(from);
  if (!in.Valid()) return Fail(ErrorFromErrno(errno));
  FileReplacement out(to);
  if (!out.Valid()) return Fail(errno == ENOENT ? kErrorPathNotFound : ErrorFromErrno(errno));
  char buffer[65536];
  bool ok = true;
  for (;;) {
    const ssize_t n = ReadSome(in.Get(), buffer, sizeof buffer);
    // A read of 0 writes nothing and ends the loop. A failed read leaves ok false, so errno still
    // holds the read's error.
    ok = n >= 0 && WriteAll(out.Get(), buffer, static_cast<size_t>(n));
    if (n <= 0 || !ok) break;
  }
  if (!ok) return Fail(ErrorFromErrno(errno));
  ::fchmod(out.Get(), source.st_mode & 0777);
  // futimens takes the access time first, then the time of last write.
  const struct timespec times[2] = {source.st_atim, source.st_mtim};
  ::futimens(out.Get(), times);
  if (!out.Commit()) return Fail(ErrorFromErrno(errno));
  return true;
}

bool RecordPendingOperation(const std::string& from, const std::string& to) {
  // RewriteFile holds the folder lock, so two callers recording at once each add their line.
  return RewriteFile(RootPath(kPendingList), [&](std::string& content) {
    content += from + "|" + to + "\n";
    return true;
  });
}

}  // namespace

uint32_t System::GetVersion() {
  const OsVersionInfo version = GetVersionEx();
  // Major goes in the low byte and minor in the next. NT 10.0 gives 0x0000000A, while a non-NT
  // 4.10 gives 0x80000A04.
  uint32_t packed = (version.majorVersion & 0xFF) | ((version.minorVersion & 0xFF) << 8);
  if (version.platformId != kPlatformNt) packed |= 0x80000000u;
  return packed;
}

OsVersionInfo HostSystem::GetVersionEx() {
  OsVersionInfo version;
  // When system.ini lacks these fields, the result is NT 10.0, build 0.
  version.platformId = ReadVersionField("PlatformId", kPlatformNt);
  version.majorVersion = ReadVersionField("Major", 10);
  version.minorVersion = ReadVersionField("Minor", 0);
  version.buildNumber = ReadVersionField("Build", 0);
  return version;
}

std::string HostSystem::GetWindowsDirectory() { return std::string(kWindowsDirectory); }

std::string HostSystem::GetSystemDirectory() {
  // The folder depends on the platform. The mkdir result is ignored, since the folder usually
  // exists already.
  const bool nt = GetVersionEx().platformId == kPlatformNt;
  const std::string folder = nt ? "C:\\WINDOWS\\SYSTEM32" : "C:\\WINDOWS\\SYSTEM";
  ::mkdir(HostPath(folder).c_str(), 0777);
  return folder;
}

std::string HostSystem::GetTempPath() {
  ::mkdir(RootPath("TEMP").c_str(), 0777);
  return "C:\\TEMP\\";
}

std::string HostSystem::GetProgramDirectory(const std::string& program) {
  const std::string folder = "C:\\PROGRAMS\\" + program;
  ::mkdir(HostPath(folder).c_str(), 0777);
  return folder + "\\";
}

uint32_t HostSystem::GetTempFileName(const std::string& folder, const std::string& prefix,
                                     uint32_t unique, std::string* name) {
  // Only the first three prefix characters are used, and the number is upper-case hex without
  // padding. Folder "C:\TEMP", prefix "ABCD" and number 0x1A2B give "C:\TEMP\ABC1A2B.TMP".
  const std::string base = WithBackslash(folder) + prefix.substr(0, 3);
  auto nameOf = [&](uint32_t number) {
    char hex[8];
    std::snprintf(hex, sizeof hex, "%X", number & 0xFFFF);
    return base + hex + ".TMP";
  };
  // A nonzero unique only forms the name: no file is made and the folder is not checked. 0x12345
  // returns 0x2345.
  if (unique != 0) {
    *name = nameOf(unique);
    return unique & 0xFFFF;
  }
  const std::string folderHostPath = HostPath(folder);
  if (!IsFolder(folderHostPath)) return Fail(kErrorDirectory), 0;
  RemoveStaleTemporaryFiles(folderHostPath, prefix.substr(0, 3));
  // Start where another process is unlikely to be; O_EXCL settles every race.
  uint32_t number = (GetTickCount() ^ (static_cast<uint32_t>(::getpid()) * 2654435761u)) & 0xFFFF;
  // At most 0xFFFF candidates are tried. Number 0 is skipped because a return of 0 means failure.
  for (uint32_t tries = 0; tries < 0xFFFF; ++tries, number = (number + 1) & 0xFFFF) {
    if (number == 0) continue;
    const std::string candidate = nameOf(number);
    // O_EXCL makes a new file, never one that a link names.
    if (MakeHeldTemporaryFile(folderHostPath, HostPath(candidate))) {
      *name = candidate;
      return number;
    }
    // Only a name already taken moves on to the next number. Any other error ends the search.
    if (errno != EEXIST) return Fail(ErrorFromErrno(errno)), 0;
  }
  return Fail(kErrorFileExists), 0;
}

// The checks run in order: the source must be a regular file (a folder gives access denied), the
// target's folder must exist, and the target must not be a folder. Only after these does
// failIfExists count. Otherwise an existing target is replaced.
bool HostSystem::CopyFile(const std::string& from, const std::string& to, bool failIfExists) {
  const std::string source = HostPath(from);
  const std::string target = HostPath(to);
  struct stat info;
  if (!IsRegularFile(source, &info)) {
    return Fail(IsFolder(source) ? kErrorAccessDenied : kErrorFileNotFound);
  }
  if (!IsFolder(HostFolderOf(target))) return Fail(kErrorPathNotFound);
  if (IsFolder(target)) return Fail(kErrorAccessDenied);
  if (failIfExists && ::access(target.c_str(), F_OK) == 0) return Fail(kErrorFileExists);
  return CopyContent(source, info, target);
}

bool HostSystem::MoveFileEx(const std::string& from, const std::string& to, uint32_t flags) {
  if (GetVersionEx().platformId != kPlatformNt) return Fail(kErrorCallNotImplemented);
  // The delayed move is recorded before any check of the paths, so an empty `to` is recorded too.
  if ((flags & kMoveDelayUntilReboot) != 0) return RecordPendingOperation(from, to);
  if (to.empty()) return Fail(kErrorInvalidParameter);
  const std::string source = HostPath(from);
  const std::string target = HostPath(to);
  struct stat info;
  // lstat makes a symbolic link count as the source itself.
  if (::lstat(source.c_str(), &info) != 0) return Fail(kErrorFileNotFound);
  if (::access(target.c_str(), F_OK) == 0) {
    if ((flags & kMoveReplaceExisting) == 0) return Fail(kErrorAlreadyExists);
    if (IsFolder(target)) return Fail(kErrorAccessDenied);
  }
  if (!IsFolder(HostFolderOf(target))) return Fail(kErrorPathNotFound);
  if (::rename(source.c_str(), target.c_str()) == 0) {
    ReleaseTemporaryFile(source);
    return true;
  }
  // Only a move across file systems falls back to copying.
  if (errno != EXDEV) return Fail(ErrorFromErrno(errno));
  // Another file system: a move is still a move, done as a copy and a delete.
  if (!S_ISREG(info.st_mode)) return Fail(kErrorNotSameDevice);
  if (!CopyContent(source, info, target)) return false;
  ::unlink(source.c_str());
  ReleaseTemporaryFile(source);
  return true;
}

bool HostSystem::DeleteFile(const std::string& path) {
  const std::string target = HostPath(path);
  if (IsFolder(target)) return Fail(kErrorAccessDenied);
  if (::unlink(target.c_str()) != 0) return Fail(ErrorFromErrno(errno));
  ReleaseTemporaryFile(target);
  return true;
}

bool HostSystem::FileExists(const std::string& path) {
  return ::access(HostPath(path).c_str(), F_OK) == 0;
}

// An unknown name keeps its opening "%" and leaves its closing one to be read again. "%A%windir%"
// gives "%A" followed by the Windows directory. Text after the last pair of "%" is copied as it
// is.
std::string HostSystem::ExpandEnvironmentStrings(const std::string& text) {
  std::string out;
  size_t pos = 0;
  while (pos < text.size()) {
    const size_t open = text.find('%', pos);
    const size_t close = open == std::string::npos ? open : text.find('%', open + 1);
    if (close == std::string::npos) break;
    const std::string name = text.substr(open + 1, close - open - 1);
    out += text.substr(pos, open - pos);
    if (EqualsNoCase(name, "SystemRoot") || EqualsNoCase(name, "windir")) {
      out += GetWindowsDirectory();
      pos = close + 1;
    } else {
      out += '%' + name;  // unknown: kept, its closing "%" may open the next name
      pos = close;
    }
  }
  out += text.substr(pos);
  return out;
}

uint32_t HostSystem::GetTickCount() {
  using namespace std::chrono;
  // The milliseconds are cut to 32 bits, so the count wraps after about 49.7 days.
  return static_cast<uint32_t>(
      duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

void HostSystem::Sleep(uint32_t milliseconds) {
  PauseUnlessAborted(std::chrono::milliseconds(milliseconds));
}

// Both function-local statics are made on the first call, and the language makes that start
// thread-safe.
ServiceSlot<System>& SystemSlot() {
  static HostSystem production;
  static ServiceSlot<System> slot(production);
  return slot;
}

// A missing or unreadable list gives an empty text. The read's failure is not passed on.
std::string PendingFileOperations() {
  std::string content;
  ReadWholeFile(RootPath(kPendingList), &content);
  return content;
}

}  // namespace platform
