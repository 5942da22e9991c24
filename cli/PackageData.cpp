/*
 * Locates the firmware data inside a loaded package's expanded file and reads it back in 1 MiB
 * pieces, either hashing it or copying it into a replacement file. PackageData gives the offset
 * and size. Sha256OfFile and WriteFilePart both walk that range with ReadRange, which stops at the
 * first short read or the first piece the callback rejects.
 */
#include "cli/PackageData.h"

#include <cerrno>
#include <cstring>
#include <vector>

#include "cli/ReplacedFile.h"
#include "cli/Sha256.h"
#include "platform/HostFile.h"
#include "platform/SystemRoot.h"
#include "updater/core/DownloadJob.h"

using namespace updater;

namespace cli {
namespace {

constexpr size_t kBufferSize = 1 << 20;

// Reads exactly `size` bytes from `offset` on, handing each piece on; false on a short read.
template <typename Piece>
bool ReadRange(int fd, uint64_t offset, uint64_t size, Piece piece) {
  if (!platform::SeekTo(fd, offset)) return false;
  std::vector<char> buffer(kBufferSize);
  while (size > 0) {
    const size_t want = size < buffer.size() ? static_cast<size_t>(size) : buffer.size();
    const ssize_t n = platform::ReadSome(fd, buffer.data(), want);
    // A zero return (end of file before `size` bytes) fails just as an error does. A file shorter
    // than offset plus size never yields a partial digest or copy.
    if (n <= 0) return false;
    if (!piece(buffer.data(), static_cast<size_t>(n))) return false;
    size -= static_cast<uint64_t>(n);
  }
  return true;
}

}  // namespace

std::optional<DataPart> PackageData(const TMyDocumentFile& document) {
  if (document.DataFileName.empty()) return std::nullopt;
  const platform::HostFile file =
      platform::OpenForReading(platform::HostPath(document.DataFileName));
  uint64_t total = 0;
  if (!file.Valid() || !platform::FileSize(file.Get(), &total)) return std::nullopt;
  // Without a descriptor in front, the whole file is the data.
  if (document.DataHasDescriptor == 0) return DataPart{0, total};
  uint64_t skipped = 0;
  if (!DescriptorLength(file.Get(), &skipped)) return std::nullopt;
  // The data is what follows the descriptor. For example, a 4096-byte file with 300 bytes of
  // descriptor gives offset 300 and size 3796.
  return DataPart{skipped, total - skipped};
}

std::optional<std::string> Sha256OfFile(const std::string& hostPath, uint64_t offset,
                                        uint64_t size) {
  const platform::HostFile file = platform::OpenForReading(hostPath);
  if (!file.Valid()) return std::nullopt;
  Sha256 digest;
  const bool read = ReadRange(file.Get(), offset, size,
                              [&](const char* data, size_t n) { return digest.Update(data, n); });
  if (!read) return std::nullopt;
  return digest.Hex();
}

int WriteFilePart(const std::string& fromHost, uint64_t offset, uint64_t size,
                  const std::string& toHost) {
  const platform::HostFile from = platform::OpenForReading(fromHost);
  if (!from.Valid()) return errno;
  ReplacedFile to(toHost);
  // Cleared so that a failed copy with no error of its own falls through to EIO, not to an errno
  // left from earlier.
  errno = 0;
  const bool copied = ReadRange(from.Get(), offset, size,
                                [&](const char* data, size_t n) { return to.Write(data, n); });
  // The writer's own error wins, then the read's errno. A short read at end of file sets neither,
  // so it reports EIO.
  if (!copied) return to.error() != 0 ? to.error() : (errno != 0 ? errno : EIO);
  return to.Commit() ? 0 : to.error();
}

}  // namespace cli
