/*
 * Wraps an OpenSSL EVP digest context set to SHA-256. good_ turns false at the first failed init
 * or update and stays false, so later Update and Hex calls fail without using the context.
 */
#include "cli/Sha256.h"

#include <openssl/evp.h>

#include <cstdio>

namespace cli {

Sha256::Sha256() : context_(EVP_MD_CTX_new()) {
  good_ = context_ != nullptr && EVP_DigestInit_ex(context_, EVP_sha256(), nullptr) == 1;
}

Sha256::~Sha256() { EVP_MD_CTX_free(context_); }

bool Sha256::Update(const void* data, size_t size) {
  good_ = good_ && EVP_DigestUpdate(context_, data, size) == 1;
  return good_;
}

std::optional<std::string> Sha256::Hex() {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  if (!good_ || EVP_DigestFinal_ex(context_, digest, &length) != 1) return std::nullopt;
  good_ = false;  // the context is spent
  std::string hex;
  for (unsigned int i = 0; i < length; ++i) {
    char pair[3];
    // Each byte becomes two lower-case hex digits, for example 0x0a as "0a"; pair holds those two
    // plus the terminator.
    std::snprintf(pair, sizeof pair, "%02x", digest[i]);
    hex += pair;
  }
  return hex;
}

std::string Sha256Hex(std::string_view bytes) {
  Sha256 digest;
  digest.Update(bytes.data(), bytes.size());
  return digest.Hex().value_or(std::string());
}

}  // namespace cli
