// Compresses a fixture with the mscompress tool, an implementation independent of ours.
#pragma once

#include <string>

namespace testsupport {

// Compresses the file at `hostPath`; the tool writes the result beside it as `hostPath` followed
// by "_" and leaves the original. Returns that path, or "" when the tool could not run or failed.
std::string CompressFile(const std::string& hostPath);

// Writes `content` to `hostPath`, compresses it and returns the compressed file's path. Throws
// when the tool fails, so a fixture never goes on with a file that is not there.
std::string WriteCompressed(const std::string& hostPath, const std::string& content);

}  // namespace testsupport
