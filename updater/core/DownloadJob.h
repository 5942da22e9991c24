// The job a download sends, in one place for the worker and for qzutil: wrapped, the prologue
// (the job-language entry, the lines that select and enter the printer language, then the
// command that opens the download), the length command "Uf" with the data length in eight digits
// and "*", the data, and the closing command "Ug,1,1*" (settings memory initialised) or
// "Ug,1,0*"; bare, the data alone. The data is the package's data file less its descriptor (the
// bytes up to and including the first 0x1A) when the package says it has one.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace updater {

inline constexpr size_t kJobPrologueSize = 52;
inline constexpr size_t kJobLengthCommandSize = 11;
inline constexpr size_t kJobClosingCommandSize = 7;
// The longest data the eight digits of the length command can state.
inline constexpr uint64_t kMaxWrappedDataLength = 99999999;

// The number of bytes up to and including the first 0x1A of the open file, read from where it
// stands; the whole rest when it has none. False when the file cannot be read.
bool DescriptorLength(int fd, uint64_t* length);

// kFailed: the data file could not be read; kNotWritten: the job's file refused its bytes (errno
// tells why); kTooLarge: a wrapped job whose data the length command cannot state, nothing
// written.
enum class JobFileResult { kWritten, kFailed, kNotWritten, kTooLarge };

// Writes the job for the data file to the open file `jobFd`, from where it stands.
JobFileResult WriteDownloadJobTo(int jobFd, const std::string& dataFileName, bool skipDescriptor,
                                 bool wrap, bool initializeMemory);

// Writes the job for the data file to `jobFileName` (emptied first); `size` gets its size in
// bytes.
JobFileResult WriteDownloadJob(const std::string& jobFileName, const std::string& dataFileName,
                               bool skipDescriptor, bool wrap, bool initializeMemory,
                               uint32_t* size);

}  // namespace updater
