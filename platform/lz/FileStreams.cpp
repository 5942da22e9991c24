#include "platform/lz/FileStreams.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace platform {

bool FileSource::Peek() {
  if (::lseek(fd_, 0, SEEK_SET) < 0 && errno != ESPIPE) {
    error_ = errno;
    return false;
  }
  peekedSize_ = replayed_ = 0;
  while (peekedSize_ < sizeof peeked_) {
    const long n = ReadFile(peeked_ + peekedSize_, sizeof peeked_ - peekedSize_);
    if (n < 0) return false;
    if (n == 0) break;
    peekedSize_ += static_cast<size_t>(n);
  }
  return true;
}

long FileSource::Read(uint8_t* buffer, size_t size) {
  if (replayed_ < peekedSize_) {
    const size_t n = std::min(size, peekedSize_ - replayed_);
    std::memcpy(buffer, peeked_ + replayed_, n);
    replayed_ += n;
    return static_cast<long>(n);
  }
  return ReadFile(buffer, size);
}

long FileSource::ReadFile(uint8_t* buffer, size_t size) {
  for (;;) {
    const ssize_t n = ::read(fd_, buffer, size);
    if (n >= 0) return static_cast<long>(n);
    if (errno != EINTR) {
      error_ = errno;
      return -1;
    }
  }
}

bool FileSink::Write(const uint8_t* data, size_t size) {
  while (size != 0) {
    const ssize_t n = ::write(fd_, data, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      error_ = n < 0 ? errno : ENOSPC;
      return false;
    }
    data += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

}  // namespace platform
