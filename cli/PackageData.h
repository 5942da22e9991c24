// The firmware data of an opened package as a download sends it bare: the expanded file less
// its descriptor and the 0x1A that ends it, when the data lies behind the descriptor. For
// summaries (size and SHA-256) and for writing the data to a file.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "updater/core/FirmwarePackage.h"

namespace cli {

struct DataPart {
  uint64_t offset = 0;
  uint64_t size = 0;
};

// Where the data lies in the package's expanded file; nothing when that file cannot be read.
std::optional<DataPart> PackageData(const updater::TMyDocumentFile& document);

// SHA-256 of `size` bytes of a host file from `offset`, in lower-case hex; nothing on a read
// failure.
std::optional<std::string> Sha256OfFile(const std::string& hostPath, uint64_t offset,
                                        uint64_t size);

// Writes `size` bytes of `fromHost` from `offset` to `toHost`, whole or not at all: the bytes go
// to a temporary file beside the target that then replaces it. Returns the error number, 0 on
// success.
int WriteFilePart(const std::string& fromHost, uint64_t offset, uint64_t size,
                  const std::string& toHost);

}  // namespace cli
