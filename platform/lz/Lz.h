// The LZ expansion service: open a file, copy it to another one expanding it on the way when it
// is in the compress tool's format (SZDD), close.
//
// LZCopy expands an SZDD source (see SzddDecoder.h) and copies any other source byte for byte,
// from the start of the source to the destination's current position. Failures:
//   kLzErrorBadInHandle / kLzErrorBadOutHandle  a handle that is not open for reading / creating
//   kLzErrorRead                                 the source cannot be read, or the compressed data
//                                                stops inside its header or inside a match
//   kLzErrorBadValue                             the expansion is longer or shorter than its header
//                                                says (nothing past the stated length is written)
//   kLzErrorUnknownAlg                           an SZDD source whose mode is not 'A'
//   kLzErrorWrite                                the destination cannot be written
//   kLzErrorGlobalAlloc                          the buffers cannot be had
// Damaged data is reported, never passed on as a success; what was already written stays in the
// destination for the caller to delete.
//
// Handles are process-wide; any thread may use a handle, one thread at a time. A handle closed
// while a copy runs on it on another thread keeps its file open until that copy ends. Paths are
// Windows or POSIX paths (see SystemRoot.h).
//
// Chosen here: a source that is not a regular file (a folder, a device such as /dev/zero, a FIFO)
// cannot be opened (last error 5), and opening a source never waits, so that a device without end
// cannot fill the destination and a FIFO without writer cannot hold the caller.
#pragma once

#include <cstdint>
#include <string>

namespace platform {

inline constexpr uint32_t kOfRead = 0x0000;
inline constexpr uint32_t kOfCreate = 0x1000;

inline constexpr int kLzErrorBadInHandle = -1;
inline constexpr int kLzErrorBadOutHandle = -2;
inline constexpr int kLzErrorRead = -3;
inline constexpr int kLzErrorWrite = -4;
inline constexpr int kLzErrorGlobalAlloc = -5;
inline constexpr int kLzErrorBadValue = -7;
inline constexpr int kLzErrorUnknownAlg = -8;

// A handle >= 0, or -1 with the last error set. kOfCreate creates or empties the file, a
// temporary file as HostFile.h opens one (not flushed early; a symbolic link refused).
int LZOpenFile(const std::string& path, uint32_t style);
// Bytes written to the destination, or one of the negative errors above.
long LZCopy(int source, int destination);
// Closes the handle; an unknown handle is ignored.
void LZClose(int handle);

}  // namespace platform
