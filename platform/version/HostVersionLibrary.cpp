/*
 * Implements the version library over host files. Paths are turned into host paths before stat,
 * open and flock, while the copy and the delete go through system() with the caller's paths.
 * VerFindFile searches the destination first and then, for a shared file, winDir. It then reports
 * a current folder that differs from the destination, a locked current file, and buffers too
 * small. VerInstallFile checks in a fixed order: names, source, destination folder, existing
 * target (locked, then content and write bits unless forced). It then copies and finally deletes
 * the file in the old folder.
 */
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include "platform/ErrorCodes.h"
#include "platform/LastError.h"
#include "platform/StoredFile.h"
#include "platform/System.h"
#include "platform/SystemRoot.h"
#include "platform/version/VersionLibrary.h"

namespace platform {

namespace {

bool IsFile(const std::string& hostPath, struct stat* info) {
  // stat follows symbolic links, so a link to a regular file counts as a file.
  return ::stat(hostPath.c_str(), info) == 0 && S_ISREG(info->st_mode);
}

bool IsFile(const std::string& hostPath) {
  struct stat info;
  return IsFile(hostPath, &info);
}

bool IsFolder(const std::string& hostPath) {
  struct stat info;
  return ::stat(hostPath.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// In use: another holder keeps an advisory lock on the file.
bool InUse(const std::string& hostPath) {
  // Any failure to open, for example no read permission, counts as not in use.
  const int fd = ::open(hostPath.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  // Only EWOULDBLOCK means another holder; any other flock error counts as free, and closing the
  // descriptor releases a lock this probe did take.
  const bool locked = ::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
  ::close(fd);
  return locked;
}

// Compares the host paths as text, so two spellings that map to the same host path count as the
// same folder.
bool SameFolder(const std::string& a, const std::string& b) { return HostPath(a) == HostPath(b); }

// Gives `folder` if it fits `size` with its terminator; false otherwise.
bool GiveFolder(const std::string& folder, uint32_t size, std::string* out) {
  // A missing buffer counts as fitting, so it never sets kVffBuffTooSmall.
  if (out == nullptr) return true;
  // The size counts the terminator: a six-character folder needs a size of 7, and with a size of 6
  // the buffer is cleared and the call fails.
  if (folder.size() + 1 > size) {
    out->clear();
    return false;
  }
  *out = folder;
  return true;
}

uint32_t CopyFailure(uint32_t error) {
  switch (error) {
    case kErrorAccessDenied:
      return kVifAccessViolation;
    case kErrorSharingViolation:
      return kVifSharingViolation;
    case kErrorDiskFull:
      return kVifOutOfSpace;
    case kErrorNotEnoughMemory:
      return kVifOutOfMemory;
    case kErrorFileNotFound:
      return kVifCannotReadSrc;
    default:
      // Any error not listed, including errors the copy leaves unset, becomes kVifCannotCreate.
      return kVifCannotCreate;
  }
}

// The bits that stop an installation that is not forced.
uint32_t ExistingTargetConflicts(const std::string& source, const std::string& target,
                                 const struct stat& targetInfo) {
  uint32_t result = 0;
  std::string sourceContent;
  std::string targetContent;
  // An unreadable target stops the checks, and kVifCannotReadDst is returned alone.
  if (!ReadWholeFile(target, &targetContent)) return kVifCannotReadDst;
  // An unreadable source is not reported as a mismatch; the caller has already checked that the
  // source is a regular file.
  if (ReadWholeFile(source, &sourceContent) && sourceContent != targetContent) {
    result |= kVifMismatch;
  }
  // Write-protected only when no write bit is set for owner, group or others.
  if ((targetInfo.st_mode & 0222) == 0) result |= kVifWriteProt;
  return result;
}

}  // namespace

uint32_t HostVersionLibrary::VerFindFile(uint32_t flags, const std::string& fileName,
                                         const std::string& winDir, const std::string& appDir,
                                         std::string* currentDir, uint32_t currentDirSize,
                                         std::string* destDir, uint32_t destDirSize) {
  const bool shared = (flags & kVfffIsSharedFile) != 0;
  const std::string destination = shared ? system().GetSystemDirectory() : appDir;
  std::vector<std::string> places{destination};
  if (shared && !winDir.empty()) places.push_back(winDir);
  std::string current;
  // A name that is not bare is never searched, so current stays empty.
  if (IsBareFileName(fileName)) {
    for (const std::string& place : places) {
      if (IsFile(HostPath(JoinPath(place, fileName)))) {
        current = place;
        break;
      }
    }
  }
  uint32_t result = 0;
  // For a shared file found only in winDir, winDir differs from the system directory, so
  // kVffCurNeDest is set.
  if (!current.empty() && !SameFolder(current, destination)) result |= kVffCurNeDest;
  if (!current.empty() && InUse(HostPath(JoinPath(current, fileName)))) result |= kVffFileInUse;
  // An empty current folder still needs a size of at least 1 to be given.
  if (!GiveFolder(current, currentDirSize, currentDir)) result |= kVffBuffTooSmall;
  if (!GiveFolder(destination, destDirSize, destDir)) result |= kVffBuffTooSmall;
  return result;
}

uint32_t HostVersionLibrary::VerInstallFile(uint32_t flags, const std::string& srcFileName,
                                            const std::string& destFileName,
                                            const std::string& srcDir, const std::string& destDir,
                                            const std::string& curDir, std::string* tmpFile) {
  if (tmpFile != nullptr) tmpFile->clear();
  if (!IsBareFileName(srcFileName)) return kVifCannotReadSrc;
  if (!IsBareFileName(destFileName)) return kVifCannotCreate;
  const std::string source = JoinPath(srcDir, srcFileName);
  const std::string target = JoinPath(destDir, destFileName);
  if (!IsFile(HostPath(source))) return kVifCannotReadSrc;
  if (!IsFolder(HostPath(destDir))) return kVifCannotCreate;
  struct stat targetInfo;
  if (IsFile(HostPath(target), &targetInfo)) {
    // Checked even when the installation is forced.
    if (InUse(HostPath(target))) return kVifFileInUse;
    if ((flags & kViffForceInstall) == 0) {
      const uint32_t conflicts =
          ExistingTargetConflicts(HostPath(source), HostPath(target), targetInfo);
      if (conflicts != 0) return conflicts;
    }
  }
  // On failure the last error is mapped to a kVif bit, and the old file is left untouched.
  if (!system().CopyFile(source, target, false)) return CopyFailure(GetLastError());
  const bool keepOld = (flags & kViffDontDeleteOld) != 0;
  // The old copy is deleted only after a successful copy; with an empty curDir, or one equal to
  // destDir, there is nothing to delete.
  if (!keepOld && !curDir.empty() && !SameFolder(curDir, destDir)) {
    const std::string old = JoinPath(curDir, destFileName);
    // A missing old file is not an error; only a failed delete is.
    if (IsFile(HostPath(old)) && !system().DeleteFile(old)) return kVifCannotDeleteCur;
  }
  return 0;
}

ServiceSlot<VersionLibrary>& VersionLibrarySlot() {
  static HostVersionLibrary production;
  static ServiceSlot<VersionLibrary> slot(production);
  return slot;
}

}  // namespace platform
