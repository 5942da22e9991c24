#include "platform/lz/SzddDecoder.h"

#include <cstring>
#include <memory>

namespace platform {

namespace {

constexpr uint8_t kMagic[8] = {'S', 'Z', 'D', 'D', 0x88, 0xF0, 0x27, 0x33};
constexpr uint8_t kModeLzss = 'A';

constexpr size_t kWindowSize = 4096;
constexpr size_t kWindowMask = kWindowSize - 1;
constexpr size_t kWindowStart = kWindowSize - 16;
constexpr size_t kMaxMatch = 18;
// One control byte and eight two-byte matches: the most input a group of tokens takes.
constexpr size_t kMaxGroupInput = 17;
constexpr size_t kMaxGroupOutput = 8 * kMaxMatch;
constexpr size_t kCopySlack = 24;  // the widest piece a match copies
constexpr size_t kInputBlock = 64 * 1024;
constexpr size_t kOutputBlock = 256 * 1024;

// Copies one match to `out` and returns the end of the copy. `out` lies at least a window past
// the start of the buffer, so `from` never leaves it. A match far enough back is copied as a
// fixed 18 bytes (the bytes past its length are overwritten later, the buffer has room for
// them); a nearer one repeats its own output: in pieces of eight bytes when it lies at least
// that far back, else byte by byte.
inline uint8_t* CopyMatch(uint8_t* out, size_t windowIndex, uint8_t b0, uint8_t b1) {
  const size_t position = b0 | (static_cast<size_t>(b1 & 0xF0u) << 4);
  const size_t length = (b1 & 0x0Fu) + 3;
  // A match at the write position itself reaches a full window back.
  const size_t distance = ((windowIndex - position - 1) & kWindowMask) + 1;
  const uint8_t* from = out - distance;
  if (distance >= kMaxMatch) {
    std::memcpy(out, from, kMaxMatch);
  } else if (distance >= 8) {
    // Eight bytes at a time: each piece reads only bytes written before it.
    std::memcpy(out, from, 8);
    std::memcpy(out + 8, from + 8, 8);
    std::memcpy(out + 16, from + 16, 8);
  } else {
    for (size_t i = 0; i < length; ++i) out[i] = from[i];
  }
  return out + length;
}

class Expander {
 public:
  Expander(ByteSource& source, ByteSink& sink)
      : source_(source),
        sink_(sink),
        input_(new uint8_t[kInputBlock]),
        output_(new uint8_t[kWindowSize + kOutputBlock + kMaxGroupOutput + kCopySlack]) {
    std::memset(output_.get(), ' ', kWindowSize);
    out_ = output_.get() + kWindowSize;
    flushAt_ = out_ + kOutputBlock;
  }

  SzddOutcome Run() {
    if (ReadHeader()) Decode();
    return outcome_;
  }

 private:
  bool Fail(SzddResult result) {
    outcome_.result = result;
    return false;
  }

  size_t Available() const { return static_cast<size_t>(inEnd_ - in_); }

  // Moves what is left of the input to the front and reads until a whole group is there or
  // the data ends.
  bool Refill() {
    const size_t left = Available();
    std::memmove(input_.get(), in_, left);
    in_ = input_.get();
    inEnd_ = in_ + left;
    while (!atEnd_ && Available() < kMaxGroupInput) {
      const long n = source_.Read(input_.get() + Available(), kInputBlock - Available());
      if (n < 0) return Fail(SzddResult::kReadFailed);
      if (n == 0) atEnd_ = true;
      inEnd_ += n;
    }
    return true;
  }

  bool ReadHeader() {
    in_ = inEnd_ = input_.get();
    if (!Refill()) return false;
    if (!HasSzddMagic(in_, Available())) return Fail(SzddResult::kNotSzdd);
    if (Available() < kSzddHeaderSize) return Fail(SzddResult::kTruncated);
    const SzddHeader header = ParseSzddHeader(in_);
    if (header.mode != kModeLzss) return Fail(SzddResult::kUnknownAlgorithm);
    length_ = header.length;
    in_ += kSzddHeaderSize;
    return true;
  }

  void Decode() {
    for (;;) {
      if (Available() < kMaxGroupInput && !atEnd_ && !Refill()) return;
      if (out_ >= flushAt_ && !Flush()) return;
      if (Available() >= kMaxGroupInput) {
        DecodeGroups();
      } else if (Available() == 0) {
        break;
      } else if (!DecodeLastGroup()) {
        Fail(SzddResult::kTruncated);
        return;
      }
    }
    if (!Flush()) return;
    if (outcome_.written != length_) Fail(SzddResult::kLengthMismatch);
  }

  size_t WindowIndex(const uint8_t* out) const {
    return (static_cast<size_t>(out - output_.get()) + bias_) & kWindowMask;
  }

  // The hot loop: whole groups while the input holds one and the output block has room, with
  // no bounds checks inside a group.
  void DecodeGroups() {
    const uint8_t* in = in_;
    uint8_t* out = out_;
    const uint8_t* const inLimit = inEnd_ - kMaxGroupInput;
    const uint8_t* groupStart = nullptr;
    while (in <= inLimit && out < flushAt_) {
      groupStart = out;
      unsigned control = *in++;
      if (control == 0xFF) {
        std::memcpy(out, in, 8);
        in += 8;
        out += 8;
        continue;
      }
      for (int bit = 0; bit < 8; ++bit, control >>= 1) {
        if (control & 1u) {
          *out++ = *in++;
        } else {
          out = CopyMatch(out, WindowIndex(out), in[0], in[1]);
          in += 2;
        }
      }
    }
    in_ = in;
    out_ = out;
    if (groupStart != nullptr) NoteGroupStart(groupStart);
  }

  // The group at the end of the data, where the data may stop between two tokens (the control
  // byte's remaining bits then mean nothing) but not inside a match.
  bool DecodeLastGroup() {
    NoteGroupStart(out_);
    unsigned control = *in_++;
    for (int bit = 0; bit < 8 && in_ < inEnd_; ++bit, control >>= 1) {
      if (control & 1u) {
        *out_++ = *in_++;
      } else {
        if (Available() < 2) return false;
        out_ = CopyMatch(out_, WindowIndex(out_), in_[0], in_[1]);
        in_ += 2;
      }
    }
    return true;
  }

  void NoteGroupStart(const uint8_t* out) {
    lastGroupStart_ = outcome_.written + static_cast<size_t>(out - (output_.get() + kWindowSize));
  }

  // The compress tool writes an empty file as a stated length of 0 and one stray literal. Only
  // that shape, a single group under a length of 0, is cut off; any other excess is damage.
  bool MayCutAtLength() const {
    return length_ == 0 && atEnd_ && Available() == 0 && lastGroupStart_ == 0;
  }

  // Hands the decoded block to the sink and keeps its last window in front of the buffer.
  bool Flush() {
    uint8_t* const start = output_.get() + kWindowSize;
    size_t pending = static_cast<size_t>(out_ - start);
    if (outcome_.written + pending > length_) {
      if (!MayCutAtLength()) return Fail(SzddResult::kLengthMismatch);
      pending = static_cast<size_t>(length_ - outcome_.written);
    }
    if (pending != 0 && !sink_.Write(start, pending)) return Fail(SzddResult::kWriteFailed);
    outcome_.written += pending;
    const size_t decoded = static_cast<size_t>(out_ - start);
    std::memmove(output_.get(), out_ - kWindowSize, kWindowSize);
    bias_ += decoded;
    out_ = start;
    return true;
  }

  ByteSource& source_;
  ByteSink& sink_;
  std::unique_ptr<uint8_t[]> input_;
  std::unique_ptr<uint8_t[]> output_;
  const uint8_t* in_ = nullptr;
  const uint8_t* inEnd_ = nullptr;
  bool atEnd_ = false;
  uint8_t* out_ = nullptr;
  uint8_t* flushAt_ = nullptr;
  // Makes WindowIndex of the first output byte kWindowStart and survives each Flush.
  size_t bias_ = kWindowStart;
  uint64_t length_ = 0;
  uint64_t lastGroupStart_ = 0;  // output count where the latest group of tokens began
  SzddOutcome outcome_;
};

}  // namespace

bool HasSzddMagic(const uint8_t* data, size_t size) {
  return size >= sizeof kMagic && std::memcmp(data, kMagic, sizeof kMagic) == 0;
}

SzddHeader ParseSzddHeader(const uint8_t* header) {
  SzddHeader fields;
  fields.mode = header[8];
  fields.missingChar = header[9];
  fields.length = static_cast<uint32_t>(header[10]) | (static_cast<uint32_t>(header[11]) << 8) |
                  (static_cast<uint32_t>(header[12]) << 16) |
                  (static_cast<uint32_t>(header[13]) << 24);
  return fields;
}

SzddOutcome ExpandSzdd(ByteSource& source, ByteSink& sink) {
  Expander expander(source, sink);
  return expander.Run();
}

}  // namespace platform
