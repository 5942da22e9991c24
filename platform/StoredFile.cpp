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
#include "platform/LastError.h"
#include "platform/SystemRoot.h"

namespace platform {

namespace {

std::string FolderOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

bool WriteAll(int fd, const std::string& content) {
  size_t done = 0;
  while (done < content.size()) {
    const ssize_t n = ::write(fd, content.data() + done, content.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    done += static_cast<size_t>(n);
  }
  return true;
}

constexpr std::string_view kTempSuffix = ".~XXXXXX";

// The temporary files a writer killed before its rename left beside the target. Only writers
// holding the folder's lock make them, so under the lock none of them is in use.
void RemoveLeftovers(const std::string& target) {
  const std::string folder = FolderOf(target);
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

bool ReplaceContent(const std::string& hostPath, const std::string& content) {
  std::string temp = hostPath + std::string(kTempSuffix);
  const int fd = ::mkstemp(temp.data());
  if (fd < 0) return Fail(ErrorFromErrno(errno));
  ::fchmod(fd, 0644);
  const bool written = WriteAll(fd, content);
  const int writeError = errno;
  ::close(fd);
  if (!written || ::rename(temp.c_str(), hostPath.c_str()) != 0) {
    const int error = written ? errno : writeError;
    ::unlink(temp.c_str());
    return Fail(ErrorFromErrno(error));
  }
  return true;
}

}  // namespace

uint32_t ErrorFromErrno(int error) {
  switch (error) {
    case ENOENT:
      return kErrorFileNotFound;
    case ENOTDIR:
      return kErrorPathNotFound;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
      return kErrorAccessDenied;
    case EEXIST:
      return kErrorFileExists;
    case ENOSPC:
      return kErrorDiskFull;
    case ENOMEM:
      return kErrorNotEnoughMemory;
    case ENAMETOOLONG:
      return kErrorInvalidName;
    case EBUSY:
    case ETXTBSY:
      return kErrorSharingViolation;
    default:
      return kErrorWriteFault;
  }
}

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
  const int fd = ::open(hostPath.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return Fail(ErrorFromErrno(errno));
  char buffer[16384];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0) {
      if (errno == EINTR) continue;
      const int error = errno;
      ::close(fd);
      return Fail(error == EISDIR ? kErrorAccessDenied : kErrorReadFault);
    }
    if (n == 0) break;
    const void* mark = stop < 0 ? nullptr : std::memchr(buffer, stop, static_cast<size_t>(n));
    if (mark != nullptr) {
      content->append(buffer, static_cast<const char*>(mark) - buffer);
      break;
    }
    content->append(buffer, static_cast<size_t>(n));
  }
  ::close(fd);
  return true;
}

}  // namespace

bool ReadWholeFile(const std::string& hostPath, std::string* content) {
  return ReadUntil(hostPath, -1, content);
}

bool ReadTextFile(const std::string& hostPath, std::string* content) {
  return ReadUntil(hostPath, 0x1A, content);
}

bool RewriteFile(const std::string& hostPath, const std::function<bool(std::string&)>& edit) {
  FolderLock lock(FolderOf(hostPath));
  if (!lock.Held()) return Fail(kErrorPathNotFound);
  // The name is matched again under the lock: another writer may have just made the file under
  // another spelling.
  const std::string target = HostPath(hostPath);
  if (target.empty()) return false;  // a name with a zero byte (HostPath set the error)
  RemoveLeftovers(target);
  std::string content;
  if (!ReadWholeFile(target, &content) && GetLastError() != kErrorFileNotFound) return false;
  if (!edit(content)) return true;
  return ReplaceContent(target, content);
}

}  // namespace platform
