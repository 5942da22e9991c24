#include "platform/StoredFile.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "platform/ErrorCodes.h"
#include "platform/HostFile.h"
#include "platform/HostPaths.h"
#include "platform/LastError.h"
#include "platform/SystemRoot.h"

namespace platform {

namespace {

constexpr std::string_view kTempSuffix = ".~XXXXXX";

// The temporary files a writer killed before its rename left beside the target. Only writers
// holding the folder's lock make them, so under the lock none of them is in use.
void RemoveLeftovers(const std::string& target) {
  const std::string folder = HostFolderOf(target);
  const std::string name = target.substr(target.rfind('/') + 1) + ".~";
  DIR* dir = ::opendir(folder.c_str());
  if (dir == nullptr) return;
  while (const dirent* entry = ::readdir(dir)) {
    const std::string_view entryName = entry->d_name;
    if (entryName.size() != name.size() + kTempSuffix.size() - 2 ||
        entryName.compare(0, name.size(), name) != 0) {
      continue;
    }
    const std::string_view unique = entryName.substr(name.size());
    if (std::all_of(unique.begin(), unique.end(), [](char c) { return std::isalnum(c); })) {
      ::unlinkat(::dirfd(dir), entry->d_name, 0);
    }
  }
  ::closedir(dir);
}

// For kPowerLoss the content reaches the disk before the rename and the rename before the caller
// goes on, so that a power loss leaves the old file or the new one.
bool ReplaceContent(const FolderLock& folder, const std::string& hostPath,
                    const std::string& content, Durability durability) {
  const bool durable = durability == Durability::kPowerLoss;
  FileReplacement file(hostPath);
  if (!file.Valid()) return Fail(ErrorFromErrno(errno));
  ::fchmod(file.Get(), 0644);
  const bool ok = WriteAll(file.Get(), content.data(), content.size()) &&
                  (!durable || ::fdatasync(file.Get()) == 0) && file.Commit();
  if (!ok) return Fail(ErrorFromErrno(errno));
  if (durable) ::fsync(folder.Folder());
  return true;
}

}  // namespace

FolderLock::FolderLock(const std::string& folderHostPath)
    : fd_(::open(folderHostPath.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
  if (fd_ >= 0) {
    while (::flock(fd_, LOCK_EX) != 0 && errno == EINTR) {
    }
  }
}

FolderLock::~FolderLock() {
  if (fd_ >= 0) ::close(fd_);  // closing releases the lock
}

namespace {

// Reads until the end of the file or, when `stop` is a byte value, up to that byte.
bool ReadUntil(const std::string& hostPath, int stop, std::string* content) {
  content->clear();
  const HostFile file = OpenForReading(hostPath);
  if (!file.Valid()) return Fail(ErrorFromErrno(errno));
  char buffer[16384];
  for (;;) {
    const ssize_t n = ReadSome(file.Get(), buffer, sizeof buffer);
    if (n < 0) return Fail(errno == EISDIR ? kErrorAccessDenied : kErrorReadFault);
    if (n == 0) break;
    const void* mark = stop < 0 ? nullptr : std::memchr(buffer, stop, static_cast<size_t>(n));
    if (mark != nullptr) {
      content->append(buffer, static_cast<const char*>(mark) - buffer);
      break;
    }
    content->append(buffer, static_cast<size_t>(n));
  }
  return true;
}

}  // namespace

bool ReadWholeFile(const std::string& hostPath, std::string* content) {
  return ReadUntil(hostPath, -1, content);
}

bool ReadTextFile(const std::string& hostPath, std::string* content) {
  return ReadUntil(hostPath, 0x1A, content);
}

bool RewriteFile(const std::string& hostPath, const std::function<bool(std::string&)>& edit,
                 Durability durability) {
  FolderLock lock(HostFolderOf(hostPath));
  if (!lock.Held()) return Fail(kErrorPathNotFound);
  // The name is matched again under the lock: another writer may have just made the file under
  // another spelling.
  const std::string target = HostPath(hostPath);
  if (target.empty()) return false;  // a name with a zero byte (HostPath set the error)
  RemoveLeftovers(target);
  std::string content;
  if (!ReadWholeFile(target, &content) && GetLastError() != kErrorFileNotFound) return false;
  if (!edit(content)) return true;
  return ReplaceContent(lock, target, content, durability);
}

}  // namespace platform
