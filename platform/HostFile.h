// Host files as the platform opens, reads and writes them: an owning descriptor, the ways a file
// is opened, one write loop, one read loop and the error numbers of failed file calls.
//
// Every descriptor is opened close-on-exec, so no file of the platform reaches a program that the
// process starts. A write goes on after a short write and after a signal until every byte is
// taken or the system refuses one; a read is repeated after a signal. Temporary files are opened
// without following a symbolic link in their last part: a link planted where a temporary file
// lies is refused, never written through.
//
// A file opened to be written from empty is not truncated through the descriptor that writes it.
// ext4 (and file systems that follow it) flush a file truncated to nothing when the descriptor
// that truncated it is closed, to spare programs that rewrite a file in place; a temporary file
// that is written, read once and deleted would then reach the disk in full and its deletion wait
// for that. So an existing empty file is opened as it is, and a file with content is emptied
// through a descriptor of its own that is closed before the file is opened for writing: what is
// written then stays in the page cache until the file system writes it back in its own time, or
// never, when the file is deleted first.
//
// Chosen here: a symbolic link refused where none may be followed is "access denied" (5), and a
// write refused by a file-size or quota limit, or one that takes nothing, is "disk full" (112).
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <string>

namespace platform {

// One open descriptor, closed with the object.
class HostFile {
 public:
  HostFile() = default;
  explicit HostFile(int fd) : fd_(fd) {}
  ~HostFile() { Close(); }
  HostFile(HostFile&& other) noexcept : fd_(other.Release()) {}
  HostFile& operator=(HostFile&& other) noexcept;
  HostFile(const HostFile&) = delete;
  HostFile& operator=(const HostFile&) = delete;

  bool Valid() const { return fd_ >= 0; }
  int Get() const { return fd_; }
  // Gives up ownership: the caller closes the descriptor.
  int Release();
  // False with errno set when the system reports a failure of the close (a write that did not
  // reach the file, on some file systems).
  bool Close();
  // A name by which the open file itself is opened again, whatever becomes of its path.
  std::string SelfPath() const;

 private:
  int fd_ = -1;
};

// Opens `hostPath` with `flags` (O_RDONLY, O_WRONLY | O_APPEND, ...) and close-on-exec; `mode`
// for a file that O_CREAT makes. Invalid with errno set on a failure.
HostFile OpenHostFile(const std::string& hostPath, int flags, mode_t mode = 0666);

// Opens a file to be read from its start.
HostFile OpenForReading(const std::string& hostPath);

// What opening a file for writing does when there is none.
enum class IfMissing {
  kFail,    // an error (ENOENT)
  kCreate,  // a file is made (mode 0666 less the umask)
};

// Opens a temporary file for writing at the start of the emptied file (see above). A symbolic
// link is refused (ELOOP); files other than regular files (devices) are opened as they are.
HostFile OpenEmptiedForWriting(const std::string& hostPath, IfMissing ifMissing);

// Makes a new file beside `hostPath` named "hostPath.~XXXXXX" (the X replaced) and opens it for
// writing; `*name` receives its name. Never an existing file or a link: the name is new.
HostFile CreateFileBeside(const std::string& hostPath, std::string* name);

// A new file beside a target (made by CreateFileBeside) that takes the target's name only when it
// is committed: a reader sees the old file or the whole new one, never a part. A file that is not
// committed is removed with the object.
class FileReplacement {
 public:
  // Invalid with errno set when the new file cannot be made.
  explicit FileReplacement(std::string targetHostPath);
  ~FileReplacement();
  FileReplacement(const FileReplacement&) = delete;
  FileReplacement& operator=(const FileReplacement&) = delete;

  bool Valid() const { return file_.Valid(); }
  // The new file's descriptor, to write it and set its attributes.
  int Get() const { return file_.Get(); }
  // Closes the new file and renames it over the target. False with errno set on a failure; the
  // target is then as it was.
  bool Commit();

 private:
  const std::string target_;
  std::string temporary_;  // empty once committed
  HostFile file_;
};

// The system call that WriteAll uses; a test passes a double of write(2).
using WriteCall = ssize_t (*)(int fd, const void* data, size_t size);

// Writes all `size` bytes. False with errno set when the system refuses a write; a write that
// takes nothing counts as a full disk (ENOSPC).
bool WriteAll(int fd, const void* data, size_t size, WriteCall write = nullptr);

// One read, repeated when a signal interrupts it: the bytes read, 0 at the end of the file, -1
// with errno set on a failure.
ssize_t ReadSome(int fd, void* data, size_t size);

// Reads up to `size` bytes, fewer only at the end of the file; -1 with errno set on a failure.
ssize_t ReadFull(int fd, void* data, size_t size);

// The size of the open file. False with errno set on a failure.
bool FileSize(int fd, uint64_t* size);

// Whether the open file is a regular file (not a folder, device or FIFO).
bool IsRegularFile(int fd);

// Moves the file's position to `offset` from its start. False with errno set on a failure.
bool SeekTo(int fd, uint64_t offset);

// Copies `count` bytes from the current position of `from` to that of `to`: in the kernel where
// it can, through a buffer where it cannot (another file system, say). False with errno set on a
// failure; a source that ends early is a failure too (EIO).
bool CopyBytes(int from, int to, uint64_t count);

// Maps the errno of a failed file call to the original platform's error number.
uint32_t ErrorFromErrno(int error);

}  // namespace platform
