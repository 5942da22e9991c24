/*
 * Backs the LZ handle calls. LZOpenFile opens a host file for reading or for creation and stores
 * it in the process-wide handle table. LZCopy resolves both handles, peeks at the first bytes of
 * the source, and either hands the stream to the SZDD expander or copies it in fixed blocks.
 * LZClose drops the handle. Read and write failures set the last error from the stream's errno and
 * return the header's negative codes.
 */
#include "platform/lz/Lz.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <memory>
#include <new>
#include <optional>

#include "platform/ErrorCodes.h"
#include "platform/HostFile.h"
#include "platform/LastError.h"
#include "platform/SystemRoot.h"
#include "platform/lz/FileStreams.h"
#include "platform/lz/LzHandleTable.h"
#include "platform/lz/SzddDecoder.h"

namespace platform {

namespace {

constexpr size_t kCopyBlock = 256 * 1024;

// Returns a descriptor. On the read path a failure gives -1, and a file that opens but is not
// regular is refused afterwards.
int OpenLzFile(const std::string& hostPath, uint32_t style) {
  if (style == kOfCreate) {
    HostFile file = OpenEmptiedForWriting(hostPath, platform::IfMissing::kCreate);
    // A missing folder on the way is "path not found" on the original platform.
    if (!file.Valid()) SetLastError(errno == ENOENT ? kErrorPathNotFound : ErrorFromErrno(errno));
    return file.Release();
  }
  // Not blocking: a FIFO would wait for a writer before it could be refused.
  HostFile file = OpenHostFile(hostPath, O_RDONLY | O_NONBLOCK);
  if (!file.Valid()) {
    SetLastError(ErrorFromErrno(errno));
    return -1;
  }
  if (!IsRegularFile(file.Get())) {
    SetLastError(kErrorAccessDenied);
    return -1;
  }
  return file.Release();
}

long ReadFailure(const FileSource& source) {
  SetLastError(ErrorFromErrno(source.Error()));
  return kLzErrorRead;
}

long WriteFailure(const FileSink& sink) {
  SetLastError(ErrorFromErrno(sink.Error()));
  return kLzErrorWrite;
}

// Reads until the source reports its end, and total counts only written bytes: a 600 KiB source
// takes three passes (256, 256 and 88 KiB) and returns 614400. A failure returns its code and
// leaves the earlier blocks in the destination.
long CopyPlain(FileSource& source, FileSink& sink) {
  const std::unique_ptr<uint8_t[]> buffer(new uint8_t[kCopyBlock]);
  long total = 0;
  for (;;) {
    const long n = source.Read(buffer.get(), kCopyBlock);
    if (n < 0) return ReadFailure(source);
    if (n == 0) return total;
    if (!sink.Write(buffer.get(), static_cast<size_t>(n))) return WriteFailure(sink);
    total += n;
  }
}

long Expand(FileSource& source, FileSink& sink) {
  const SzddOutcome outcome = ExpandSzdd(source, sink);
  switch (outcome.result) {
    case SzddResult::kOk:
      return static_cast<long>(outcome.written);
    case SzddResult::kReadFailed:
      return ReadFailure(source);
    case SzddResult::kWriteFailed:
      return WriteFailure(sink);
    // An unknown mode and a length mismatch return their codes without touching the last error.
    case SzddResult::kUnknownAlgorithm:
      return kLzErrorUnknownAlg;
    case SzddResult::kLengthMismatch:
      return kLzErrorBadValue;
    case SzddResult::kNotSzdd:
    case SzddResult::kTruncated:
      break;
  }
  // Data that is not SZDD and truncated data both end here as a read error.
  return kLzErrorRead;
}

}  // namespace

int LZOpenFile(const std::string& path, uint32_t style) {
  if (style != kOfRead && style != kOfCreate) {
    SetLastError(kErrorInvalidParameter);
    return -1;
  }
  const int fd = OpenLzFile(HostPath(path), style);
  if (fd < 0) return -1;
  const std::optional<int> handle = LzHandles().Add(std::make_shared<LzFile>(fd, style == kOfRead));
  if (!handle) SetLastError(kErrorNotEnoughMemory);
  return handle.value_or(-1);
}

long LZCopy(int source, int destination) {
  const std::shared_ptr<LzFile> in = LzHandles().Find(source);
  // The source must have been opened with kOfRead and the destination with kOfCreate.
  if (!in || !in->ForReading()) return kLzErrorBadInHandle;
  const std::shared_ptr<LzFile> out = LzHandles().Find(destination);
  if (!out || out->ForReading()) return kLzErrorBadOutHandle;
  FileSource reader(in->Fd());
  FileSink writer(out->Fd());
  try {
    if (!reader.Peek()) return ReadFailure(reader);
    if (HasSzddMagic(reader.Peeked(), reader.PeekedSize())) return Expand(reader, writer);
    return CopyPlain(reader, writer);
  } catch (const std::bad_alloc&) {
    SetLastError(kErrorNotEnoughMemory);
    return kLzErrorGlobalAlloc;
  }
}

void LZClose(int handle) { LzHandles().Remove(handle); }

}  // namespace platform
