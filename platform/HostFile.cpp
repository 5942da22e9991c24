/*
 * Gives the platform its own handling of host descriptors. HostFile owns one descriptor and closes
 * it exactly once, and every open helper adds close-on-exec and repeats an open that a signal
 * interrupts. OpenEmptiedForWriting empties a file through one descriptor and then writes through
 * a second one. FileReplacement writes a fresh file beside the target, renames it over the target
 * on Commit, and otherwise unlinks it in its destructor. The read and write loops, CopyBytes and
 * ErrorFromErrno turn errno failures into the platform's error numbers.
 */
#include "platform/HostFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <utility>
#include <vector>

#include "platform/ErrorCodes.h"

namespace platform {

namespace {

// Closes `file` and gives an invalid one, with the errno of the failure that led here.
HostFile CloseKeepingErrno(HostFile& file) {
  // Close may overwrite errno, so it is saved here; the caller still reports the failure that led
  // here.
  const int error = errno;
  file.Close();
  errno = error;
  return HostFile();
}

}  // namespace

HostFile& HostFile::operator=(HostFile&& other) noexcept {
  if (this != &other) {
    // The self check keeps a move onto itself from closing the descriptor it is about to keep.
    Close();
    fd_ = other.Release();
  }
  return *this;
}

int HostFile::Release() {
  const int fd = fd_;
  fd_ = -1;
  return fd;
}

bool HostFile::Close() {
  // A HostFile without a descriptor closes successfully, so closing twice, or closing after
  // Release, is harmless.
  if (fd_ < 0) return true;
  // The descriptor is gone even when close reports an error (EINTR too): it is never closed
  // twice.
  return ::close(Release()) == 0 || errno == EINTR;
}

// Descriptor 7, for example, gives "/proc/self/fd/7".
std::string HostFile::SelfPath() const { return "/proc/self/fd/" + std::to_string(fd_); }

HostFile OpenHostFile(const std::string& hostPath, int flags, mode_t mode) {
  for (;;) {
    // O_CLOEXEC is added to whatever flags the caller passes.
    const int fd = ::open(hostPath.c_str(), flags | O_CLOEXEC, mode);
    if (fd >= 0 || errno != EINTR) return HostFile(fd);  // a FIFO's open may be interrupted
  }
}

HostFile OpenForReading(const std::string& hostPath) { return OpenHostFile(hostPath, O_RDONLY); }

HostFile OpenEmptiedForWriting(const std::string& hostPath, IfMissing ifMissing) {
  // O_NOFOLLOW makes open fail with ELOOP on a link, which ErrorFromErrno maps to 5.
  constexpr int kFlags = O_WRONLY | O_NOFOLLOW;
  HostFile file = OpenHostFile(hostPath, kFlags | (ifMissing == IfMissing::kCreate ? O_CREAT : 0));
  if (!file.Valid()) return file;
  struct stat info;
  if (::fstat(file.Get(), &info) != 0) return CloseKeepingErrno(file);
  // An empty file needs no truncation, so it triggers no flush; a device is handed back untouched.
  if (!S_ISREG(info.st_mode) || info.st_size == 0) return file;
  if (::ftruncate(file.Get(), 0) != 0) return CloseKeepingErrno(file);
  file.Close();  // settles the flush that the truncation asked for, while the file is empty
  // The second open has no O_CREAT, so a file removed between the two opens gives ENOENT.
  return OpenHostFile(hostPath, kFlags);
}

HostFile CreateFileBeside(const std::string& hostPath, std::string* name) {
  *name = hostPath + ".~XXXXXX";
  // mkostemp fills in the six X and creates the file exclusively; a failure gives -1 and so an
  // invalid HostFile.
  return HostFile(::mkostemp(name->data(), O_CLOEXEC));
}

FileReplacement::FileReplacement(std::string targetHostPath) : target_(std::move(targetHostPath)) {
  file_ = CreateFileBeside(target_, &temporary_);
  // An empty name tells the destructor that there is nothing to unlink.
  if (!file_.Valid()) temporary_.clear();
}

FileReplacement::~FileReplacement() {
  if (temporary_.empty()) return;
  // The destructor may run while a caller is still reporting a failure; close and unlink must not
  // change errno.
  const int error = errno;  // a failure being reported keeps its number
  file_.Close();
  ::unlink(temporary_.c_str());
  errno = error;
}

bool FileReplacement::Commit() {
  // The file is closed before the rename, so an error that close reports stops the commit. On any
  // failure temporary_ is kept, and the destructor then unlinks it.
  if (!file_.Close() || ::rename(temporary_.c_str(), target_.c_str()) != 0) return false;
  temporary_.clear();
  return true;
}

bool WriteAll(int fd, const void* data, size_t size, WriteCall write) {
  // A null call stands for the real write(2).
  if (write == nullptr) write = ::write;
  const char* bytes = static_cast<const char*>(data);
  while (size > 0) {
    const ssize_t n = write(fd, bytes, size);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    // A write that takes nothing for a nonzero size would loop forever, so it ends the loop as
    // ENOSPC.
    if (n == 0) {
      errno = ENOSPC;
      return false;
    }
    bytes += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

ssize_t ReadSome(int fd, void* data, size_t size) {
  for (;;) {
    const ssize_t n = ::read(fd, data, size);
    if (n >= 0 || errno != EINTR) return n;
  }
}

ssize_t ReadFull(int fd, void* data, size_t size) {
  char* bytes = static_cast<char*>(data);
  size_t done = 0;
  while (done < size) {
    const ssize_t n = ReadSome(fd, bytes + done, size - done);
    if (n < 0) return -1;
    // At end of file the count so far is returned: 10 bytes asked of a file holding 6 gives 6.
    if (n == 0) break;
    done += static_cast<size_t>(n);
  }
  return static_cast<ssize_t>(done);
}

bool FileSize(int fd, uint64_t* size) {
  struct stat info;
  if (::fstat(fd, &info) != 0) return false;
  *size = static_cast<uint64_t>(info.st_size);
  return true;
}

bool IsRegularFile(int fd) {
  struct stat info;
  return ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
}

bool SeekTo(int fd, uint64_t offset) {
  return ::lseek(fd, static_cast<off_t>(offset), SEEK_SET) >= 0;
}

bool CopyBytes(int from, int to, uint64_t count) {
  while (count > 0) {
    // With null offsets both file positions are used and advanced. An error such as EXDEV, or 0 at
    // the end, stops the loop, and whatever count remains goes through the buffer below.
    const ssize_t n = ::copy_file_range(from, nullptr, to, nullptr, static_cast<size_t>(count), 0);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    count -= static_cast<uint64_t>(n);
  }
  // The 1 MiB buffer is allocated only when the kernel left bytes to copy.
  std::vector<char> buffer(count > 0 ? (1 << 20) : 0);
  while (count > 0) {
    const size_t chunk = count < buffer.size() ? static_cast<size_t>(count) : buffer.size();
    const ssize_t n = ReadFull(from, buffer.data(), chunk);
    if (n < 0) return false;
    // A short read means the source ended before `count` bytes; that is reported as EIO.
    if (n != static_cast<ssize_t>(chunk)) {
      errno = EIO;
      return false;
    }
    if (!WriteAll(to, buffer.data(), chunk)) return false;
    count -= chunk;
  }
  return true;
}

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
    case ELOOP:  // a symbolic link where none may be followed
      return kErrorAccessDenied;
    case EEXIST:
      return kErrorFileExists;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
      return kErrorDiskFull;
    case ENOMEM:
      return kErrorNotEnoughMemory;
    case ENAMETOOLONG:
      return kErrorInvalidName;
    case EBUSY:
    case ETXTBSY:
      return kErrorSharingViolation;
    // Any errno not listed, a read failure included, becomes 29.
    default:
      return kErrorWriteFault;
  }
}

}  // namespace platform
