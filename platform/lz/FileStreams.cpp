/*
 * Byte source and sink over file descriptors for LZ copies. The source can read its first bytes
 * ahead and replay them before it reads on.
 */
#include "platform/lz/FileStreams.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/HostFile.h"

namespace platform {

bool FileSource::Peek() {
  // Rewinds so the peek sees the file's start. A pipe cannot seek (ESPIPE), so for a pipe the peek
  // starts where reading stands.
  if (::lseek(fd_, 0, SEEK_SET) < 0 && errno != ESPIPE) {
    error_ = errno;
    return false;
  }
  peekedSize_ = replayed_ = 0;
  // Loops because a read may return fewer bytes than asked, and stops at end of file, so a short
  // file leaves fewer than kSzddHeaderSize bytes.
  while (peekedSize_ < sizeof peeked_) {
    const long n = ReadFile(peeked_ + peekedSize_, sizeof peeked_ - peekedSize_);
    if (n < 0) return false;
    if (n == 0) break;
    peekedSize_ += static_cast<size_t>(n);
  }
  return true;
}

long FileSource::Read(uint8_t* buffer, size_t size) {
  // Bytes the peek took are given back first; only then do reads go to the file.
  if (replayed_ < peekedSize_) {
    const size_t n = std::min(size, peekedSize_ - replayed_);
    std::memcpy(buffer, peeked_ + replayed_, n);
    replayed_ += n;
    return static_cast<long>(n);
  }
  return ReadFile(buffer, size);
}

long FileSource::ReadFile(uint8_t* buffer, size_t size) {
  const ssize_t n = ReadSome(fd_, buffer, size);
  if (n < 0) error_ = errno;
  return static_cast<long>(n);
}

bool FileSink::Write(const uint8_t* data, size_t size) {
  if (WriteAll(fd_, data, size)) return true;
  error_ = errno;
  return false;
}

}  // namespace platform
