#include "cli/PackageData.h"

#include <fcntl.h>
#include <openssl/evp.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <utility>
#include <vector>

#include "platform/SystemRoot.h"

namespace cli {
namespace {

constexpr char kEndOfDescriptor = 0x1A;
constexpr size_t kBufferSize = 1 << 20;

class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  ~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int Get() const { return fd_; }
  bool Valid() const { return fd_ >= 0; }
  int Release() { return std::exchange(fd_, -1); }

 private:
  int fd_;
};

// Reads exactly `size` bytes at `offset`, handing each piece on; false on a short read.
template <typename Piece>
bool ReadRange(int fd, uint64_t offset, uint64_t size, Piece piece) {
  std::vector<char> buffer(kBufferSize);
  while (size > 0) {
    const size_t want = size < buffer.size() ? static_cast<size_t>(size) : buffer.size();
    const ssize_t n = ::pread(fd, buffer.data(), want, static_cast<off_t>(offset));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    if (!piece(buffer.data(), static_cast<size_t>(n))) return false;
    offset += static_cast<uint64_t>(n);
    size -= static_cast<uint64_t>(n);
  }
  return true;
}

bool WriteAll(int fd, const char* data, size_t size) {
  while (size > 0) {
    const ssize_t n = ::write(fd, data, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    data += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

}  // namespace

std::optional<DataPart> PackageData(const TMyDocumentFile& document) {
  if (document.DataFileName.empty()) return std::nullopt;
  const Descriptor file(
      ::open(platform::HostPath(document.DataFileName).c_str(), O_RDONLY | O_CLOEXEC));
  struct stat info;
  if (!file.Valid() || ::fstat(file.Get(), &info) != 0) return std::nullopt;
  const auto total = static_cast<uint64_t>(info.st_size);
  if (document.DataHasDescriptor == 0) return DataPart{0, total};
  // The bytes up to and including the first 0x1A are the descriptor; without one, all of them.
  uint64_t skipped = 0;
  bool found = false;
  const bool read = ReadRange(file.Get(), 0, total, [&](const char* data, size_t size) {
    if (const void* mark = std::memchr(data, kEndOfDescriptor, size)) {
      skipped += static_cast<uint64_t>(static_cast<const char*>(mark) - data) + 1;
      found = true;
      return false;
    }
    skipped += size;
    return true;
  });
  if (!read && !found) return std::nullopt;
  return DataPart{skipped, total - skipped};
}

std::optional<std::string> Sha256OfFile(const std::string& hostPath, uint64_t offset,
                                        uint64_t size) {
  const Descriptor file(::open(hostPath.c_str(), O_RDONLY | O_CLOEXEC));
  if (!file.Valid()) return std::nullopt;
  const std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context(EVP_MD_CTX_new(),
                                                                        EVP_MD_CTX_free);
  if (!context || EVP_DigestInit_ex(context.get(), EVP_sha256(), nullptr) != 1) {
    return std::nullopt;
  }
  const bool read = ReadRange(file.Get(), offset, size, [&](const char* data, size_t n) {
    return EVP_DigestUpdate(context.get(), data, n) == 1;
  });
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  if (!read || EVP_DigestFinal_ex(context.get(), digest, &length) != 1) return std::nullopt;
  std::string hex;
  for (unsigned int i = 0; i < length; ++i) {
    char pair[3];
    std::snprintf(pair, sizeof pair, "%02x", digest[i]);
    hex += pair;
  }
  return hex;
}

int WriteFilePart(const std::string& fromHost, uint64_t offset, uint64_t size,
                  const std::string& toHost) {
  const Descriptor from(::open(fromHost.c_str(), O_RDONLY | O_CLOEXEC));
  if (!from.Valid()) return errno;
  std::string temporary = toHost + ".XXXXXX";
  Descriptor to(::mkostemp(temporary.data(), O_CLOEXEC));
  if (!to.Valid()) return errno;
  int error = 0;
  if (!ReadRange(from.Get(), offset, size,
                 [&](const char* data, size_t n) { return WriteAll(to.Get(), data, n); })) {
    error = errno != 0 ? errno : EIO;
  }
  // The file is made with the mode a new file gets, not mkstemp's private one.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  if (error == 0 && ::fchmod(to.Get(), 0666 & ~mask) != 0) error = errno;
  if (::close(to.Release()) != 0 && error == 0) error = errno;
  if (error == 0 && ::rename(temporary.c_str(), toHost.c_str()) != 0) error = errno;
  if (error != 0) ::unlink(temporary.c_str());
  return error;
}

}  // namespace cli
