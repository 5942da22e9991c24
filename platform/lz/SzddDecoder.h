// The decoder of the compress tool's format (SZDD), streaming from a source to a sink.
//
// A file starts with a 14-byte header: the magic "SZDD" 88 F0 27 33, the mode byte 'A', the
// last character of the original name (which the compressed name replaced) and the expanded
// length as a 32-bit little-endian number. LZSS data follows: a control byte whose bits, lowest
// first, announce a literal byte (1) or a match (0) of two bytes b0, b1 that copies
// (b1 & 0x0F) + 3 bytes from window position b0 | ((b1 & 0xF0) << 4). The window holds 4096
// bytes, starts filled with blanks, and its write position starts at 4096 - 16.
//
// Memory use is fixed (a few hundred kilobytes) whatever the size of the data: the decoder
// writes into a flat buffer whose first 4096 bytes are the window, so matches are plain copies
// backwards, and hands the buffer to the sink in large blocks.
//
// Sound rather than lenient: a match cut off by the end of the data, and an expansion whose
// length differs from the header's, are failures, with one exception that the compress tool
// needs: it writes an empty file as a stated length of 0 followed by one stray literal, so a
// single group of tokens under a length of 0 expands to nothing. Output past the stated length
// never reaches the sink.
#pragma once

#include <cstddef>
#include <cstdint>

namespace platform {

inline constexpr size_t kSzddHeaderSize = 14;

struct SzddHeader {
  uint8_t mode = 0;
  uint8_t missingChar = 0;
  uint32_t length = 0;
};

// True when `data` starts with the eight magic bytes.
bool HasSzddMagic(const uint8_t* data, size_t size);
// Reads the fields of a header of kSzddHeaderSize bytes whose magic has been checked.
SzddHeader ParseSzddHeader(const uint8_t* header);

// Where the decoder reads from: bytes read (at most `size`), 0 at the end, negative on failure.
class ByteSource {
 public:
  virtual ~ByteSource() = default;
  virtual long Read(uint8_t* buffer, size_t size) = 0;
};

// Where the decoder writes to: false when the bytes could not all be written.
class ByteSink {
 public:
  virtual ~ByteSink() = default;
  virtual bool Write(const uint8_t* data, size_t size) = 0;
};

enum class SzddResult {
  kOk,
  kNotSzdd,           // the data does not start with the magic
  kUnknownAlgorithm,  // the magic is there, the mode byte is not 'A'
  kTruncated,         // the header or a match runs past the end of the data
  kLengthMismatch,    // the expansion is longer or shorter than the header says
  kReadFailed,
  kWriteFailed,
};

struct SzddOutcome {
  SzddResult result = SzddResult::kOk;
  uint64_t written = 0;  // bytes handed to the sink
};

// Expands a whole SZDD stream, header included. Throws only std::bad_alloc.
SzddOutcome ExpandSzdd(ByteSource& source, ByteSink& sink);

}  // namespace platform
