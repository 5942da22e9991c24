// In-memory byte sources and sinks for driving the SZDD decoder without files.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/lz/SzddDecoder.h"

namespace testsupport {

// Hands out the data in pieces of at most `piece` bytes, so that tokens straddle reads; with
// `failAfter` set, a read past that many bytes fails.
class MemorySource : public platform::ByteSource {
 public:
  explicit MemorySource(const std::vector<uint8_t>& data, size_t piece = SIZE_MAX,
                        size_t failAfter = SIZE_MAX)
      : data_(data.data()), size_(data.size()), piece_(piece), failAfter_(failAfter) {}
  MemorySource(const uint8_t* data, size_t size) : data_(data), size_(size) {}

  long Read(uint8_t* buffer, size_t size) override {
    if (position_ >= failAfter_) return -1;
    const size_t n = std::min({size, piece_, size_ - position_, failAfter_ - position_});
    if (n != 0) std::memcpy(buffer, data_ + position_, n);
    position_ += n;
    return static_cast<long>(n);
  }

 private:
  const uint8_t* data_;
  size_t size_;
  size_t piece_ = SIZE_MAX;
  size_t failAfter_ = SIZE_MAX;
  size_t position_ = 0;
};

// Appends to a vector; with `room` set, a write that would exceed it fails.
class VectorSink : public platform::ByteSink {
 public:
  explicit VectorSink(std::vector<uint8_t>* out, size_t room = SIZE_MAX) : out_(out), room_(room) {}

  bool Write(const uint8_t* data, size_t size) override {
    if (size > room_ - out_->size()) return false;
    out_->insert(out_->end(), data, data + size);
    return true;
  }

 private:
  std::vector<uint8_t>* out_;
  size_t room_;
};

}  // namespace testsupport
