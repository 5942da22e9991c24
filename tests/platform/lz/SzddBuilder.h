// Writes SZDD data token by token, so that a fixture shows exactly the rule it tests.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace lztest {

class SzddBuilder {
 public:
  SzddBuilder& Literal(uint8_t byte) {
    NextBit(true);
    tokens_.push_back(byte);
    expandedSize_ += 1;
    return *this;
  }
  SzddBuilder& Literals(std::string_view text) {
    for (const char c : text) Literal(static_cast<uint8_t>(c));
    return *this;
  }
  // Copies `length` (3..18) bytes from window position `position` (0..4095).
  SzddBuilder& Match(unsigned position, unsigned length) {
    NextBit(false);
    tokens_.push_back(static_cast<uint8_t>(position & 0xFF));
    tokens_.push_back(static_cast<uint8_t>(((position >> 4) & 0xF0) | ((length - 3) & 0x0F)));
    expandedSize_ += length;
    return *this;
  }
  // The bytes the tokens expand to, counted as they were added.
  uint32_t ExpandedSize() const { return expandedSize_; }

  // Header (stating `length`) and tokens.
  std::vector<uint8_t> Build(uint32_t length) const {
    std::vector<uint8_t> data = {'S', 'Z', 'D', 'D', 0x88, 0xF0, 0x27, 0x33, 'A', 'X'};
    for (int shift = 0; shift < 32; shift += 8)
      data.push_back(static_cast<uint8_t>(length >> shift));
    data.insert(data.end(), tokens_.begin(), tokens_.end());
    return data;
  }
  std::vector<uint8_t> Build() const { return Build(expandedSize_); }

 private:
  void NextBit(bool literal) {
    if (bit_ == 8) {
      control_ = tokens_.size();
      tokens_.push_back(0);
      bit_ = 0;
    }
    if (literal) tokens_[control_] |= static_cast<uint8_t>(1u << bit_);
    ++bit_;
  }

  std::vector<uint8_t> tokens_;
  size_t control_ = 0;
  int bit_ = 8;
  uint32_t expandedSize_ = 0;
};

// Sets the length field of SZDD data.
inline void SetSzddLength(std::vector<uint8_t>& data, uint32_t length) {
  for (int i = 0; i < 4; ++i) data[10 + i] = static_cast<uint8_t>(length >> (8 * i));
}

}  // namespace lztest
