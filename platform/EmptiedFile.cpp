#include "platform/EmptiedFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace platform {

namespace {

int CloseKeepingError(int fd) {
  const int error = errno;
  ::close(fd);
  errno = error;
  return -1;
}

}  // namespace

int OpenEmptiedForWriting(const std::string& hostPath, bool create) {
  const int fd = ::open(hostPath.c_str(), O_WRONLY | O_CLOEXEC | (create ? O_CREAT : 0), 0666);
  if (fd < 0) return -1;
  struct stat info;
  if (::fstat(fd, &info) != 0) return CloseKeepingError(fd);
  if (!S_ISREG(info.st_mode) || info.st_size == 0) return fd;
  if (::ftruncate(fd, 0) != 0) return CloseKeepingError(fd);
  ::close(fd);  // settles the flush that the truncation asked for, while the file is empty
  return ::open(hostPath.c_str(), O_WRONLY | O_CLOEXEC);
}

}  // namespace platform
