/*
 * Holds a single-instance lock as an exclusive, non-blocking flock on a file under the root's
 * mutex folder, kept open in fd_ until Release or destruction.
 */
#include "classlib/NamedLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/SystemRoot.h"

TNamedLock::~TNamedLock() { Release(); }

bool TNamedLock::IsBareName(const std::string& name) {
  if (name.empty() || name == "." || name == "..") return false;
  // An embedded NUL would cut the path short once it is passed as a C string.
  if (name.find('\0') != std::string::npos) return false;
  return !platform::HasFolder(name);
}

std::string TNamedLock::LockPath(const std::string& name) {
  return platform::RootDirectory() + "/mutex/" + name;
}

bool TNamedLock::Acquire(const std::string& name) {
  if (Held() || !IsBareName(name)) return false;
  ::mkdir((platform::RootDirectory() + "/mutex").c_str(), 0777);
  const int fd = ::open(LockPath(name).c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0666);
  if (fd < 0) return false;
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    ::close(fd);
    return false;
  }
  fd_ = fd;
  return true;
}

void TNamedLock::Release() {
  if (fd_ < 0) return;
  ::flock(fd_, LOCK_UN);
  ::close(fd_);
  fd_ = -1;
}
