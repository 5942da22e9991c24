// Byte sources and sinks over open host files, for LZ copies.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/lz/SzddDecoder.h"

namespace platform {

// Reads a file from its start. Peek looks at the first bytes without consuming them, so a
// copy can choose between expanding and copying before it reads on.
class FileSource : public ByteSource {
 public:
  explicit FileSource(int fd) : fd_(fd) {}
  // False on a read failure; afterwards Peeked() holds up to kSzddHeaderSize bytes.
  bool Peek();
  const uint8_t* Peeked() const { return peeked_; }
  size_t PeekedSize() const { return peekedSize_; }
  long Read(uint8_t* buffer, size_t size) override;
  int Error() const { return error_; }  // errno of the failed read

 private:
  long ReadFile(uint8_t* buffer, size_t size);

  int fd_;
  uint8_t peeked_[kSzddHeaderSize] = {};
  size_t peekedSize_ = 0;
  size_t replayed_ = 0;
  int error_ = 0;
};

// Writes all of every block at the file's current position.
class FileSink : public ByteSink {
 public:
  explicit FileSink(int fd) : fd_(fd) {}
  bool Write(const uint8_t* data, size_t size) override;
  int Error() const { return error_; }  // errno of the failed write

 private:
  int fd_;
  int error_ = 0;
};

}  // namespace platform
