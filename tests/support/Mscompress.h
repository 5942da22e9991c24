// Compresses a fixture with the mscompress tool, an implementation independent of ours.
#pragma once

#include <string>

namespace testsupport {

// Writes `content` to `hostPath`, compresses it and returns the compressed file's path
// (`hostPath` followed by "_"). The original stays.
std::string WriteCompressed(const std::string& hostPath, const std::string& content);

}  // namespace testsupport
