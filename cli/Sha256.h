// SHA-256 of the bytes qzutil reports (a package's data, a job), in lower-case hex.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

struct evp_md_ctx_st;

namespace cli {

// A digest fed piece by piece.
class Sha256 {
 public:
  Sha256();
  ~Sha256();
  Sha256(const Sha256&) = delete;
  Sha256& operator=(const Sha256&) = delete;

  // False when the digest could not take the bytes.
  bool Update(const void* data, size_t size);
  // The digest of every byte given so far; nothing on a failure.
  std::optional<std::string> Hex();

 private:
  evp_md_ctx_st* context_;
  bool good_;
};

// The digest of one piece of bytes; empty on a failure.
std::string Sha256Hex(std::string_view bytes);

}  // namespace cli
