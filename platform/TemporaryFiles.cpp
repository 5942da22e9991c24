/*
 * Holds each temporary file this process makes under an flock lock, keeps it in a fixed table of
 * slots, and sweeps away files of a prefix that nobody holds. MakeHeldTemporaryFile creates and
 * locks a file under a shared lock on its folder. RemoveStaleTemporaryFiles deletes unheld
 * matching names under the exclusive folder lock, so a sweep never meets a file between its
 * creation and its lock. ReleaseTemporaryFile closes a slot's descriptor, which ends the lock.
 * RemoveHeldTemporaryFiles reads the slots through atomics, without the mutex.
 */
#include "platform/TemporaryFiles.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "platform/CodePage.h"
#include "platform/HostFile.h"

namespace platform {

namespace {

// A file held: its lock's descriptor (-1 for a free slot) and its path, which a signal handler
// reads without a lock: the path is in place before the descriptor is published.
struct HeldFile {
  std::atomic<int> fd{-1};
  std::atomic<char*> path{nullptr};
};
// A fixed array, so the signal-time removal never meets memory being reallocated; a process holds
// at most this many files at once.
constexpr size_t kHeldFileSlots = 1024;
HeldFile heldFiles[kHeldFileSlots];
std::mutex heldFilesMutex;

// The folder's lock, taken for as long as the object lives.
class FolderLock {
 public:
  FolderLock(const std::string& folderHostPath, int operation)
      : fd_(::open(folderHostPath.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
    // When the folder cannot be opened, or flock fails, no folder lock is taken and the caller
    // goes on without it.
    if (fd_ >= 0) ::flock(fd_, operation);
  }
  ~FolderLock() {
    if (fd_ >= 0) ::close(fd_);
  }
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;

 private:
  int fd_;
};

bool IsTemporaryName(const std::string& name, const std::string& prefix) {
  constexpr const char* kExtension = ".TMP";
  constexpr size_t kExtensionSize = 4;
  // At least one digit is needed. With prefix "KES", "KES1A2.TMP" passes, while "KES.TMP" and
  // "KES12345.TMP" fail. The prefix and ".TMP" compare without regard to case.
  if (name.size() < prefix.size() + 1 + kExtensionSize ||
      !EqualsNoCase(name.substr(0, prefix.size()), prefix) ||
      !EqualsNoCase(name.substr(name.size() - kExtensionSize), kExtension)) {
    return false;
  }
  const std::string digits =
      name.substr(prefix.size(), name.size() - prefix.size() - kExtensionSize);
  if (digits.size() > 4) return false;
  for (const char c : digits) {
    if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
  }
  return true;
}

// Removes the file when it is a regular file that no process holds.
void RemoveIfStale(const std::string& hostPath) {
  // O_NOFOLLOW refuses a link, and O_NONBLOCK keeps an open on a FIFO with a matching name from
  // waiting.
  const HostFile file = OpenHostFile(hostPath, O_RDONLY | O_NOFOLLOW | O_NONBLOCK);
  struct stat info;
  if (!file.Valid() || ::fstat(file.Get(), &info) != 0 || !S_ISREG(info.st_mode)) return;
  // An flock lock belongs to the open file, so this fails while any process holds the file, this
  // one included. On success the file is unlinked, and our lock ends when `file` is closed.
  if (::flock(file.Get(), LOCK_EX | LOCK_NB) == 0) ::unlink(hostPath.c_str());
}

}  // namespace

bool MakeHeldTemporaryFile(const std::string& folderHostPath, const std::string& hostPath) {
  const FolderLock folder(folderHostPath, LOCK_SH);
  const std::lock_guard<std::mutex> lock(heldFilesMutex);
  HeldFile* slot = nullptr;
  for (size_t i = 0; i < kHeldFileSlots && slot == nullptr; ++i) {
    if (heldFiles[i].fd.load() < 0) slot = &heldFiles[i];
  }
  // A full table fails before the file is created, so no file is left unheld.
  if (slot == nullptr) return errno = EMFILE, false;
  HostFile file = OpenHostFile(hostPath, O_WRONLY | O_CREAT | O_EXCL, 0600);
  if (!file.Valid()) return false;
  if (::flock(file.Get(), LOCK_EX | LOCK_NB) != 0) {
    // errno is saved because unlink may change it. The file is removed because it could not be
    // held.
    const int error = errno;
    ::unlink(hostPath.c_str());
    return errno = error, false;
  }
  // The path is stored before the descriptor, so a reader that sees fd >= 0 finds this slot's
  // path. A reused slot's previous path is freed.
  std::free(slot->path.exchange(::strdup(hostPath.c_str())));
  slot->fd.store(file.Release());
  return true;
}

void ReleaseTemporaryFile(const std::string& hostPath) {
  const std::lock_guard<std::mutex> lock(heldFilesMutex);
  for (HeldFile& held : heldFiles) {
    // Closing the descriptor ends the lock, so a later sweep may remove the file if it is still
    // there. Every slot with this path is released.
    if (held.fd.load() >= 0 && hostPath == held.path.load()) ::close(held.fd.exchange(-1));
  }
}

void RemoveStaleTemporaryFiles(const std::string& folderHostPath, const std::string& prefix) {
  const FolderLock folder(folderHostPath, LOCK_EX);
  DIR* dir = ::opendir(folderHostPath.c_str());
  if (dir == nullptr) return;
  while (const dirent* entry = ::readdir(dir)) {
    if (IsTemporaryName(entry->d_name, prefix)) {
      RemoveIfStale(folderHostPath + "/" + entry->d_name);
    }
  }
  ::closedir(dir);
}

// Takes no mutex and frees nothing: it only loads atomics and calls unlink, which is
// async-signal-safe. The slots stay filled afterwards.
void RemoveHeldTemporaryFiles() {
  for (HeldFile& held : heldFiles) {
    if (held.fd.load() >= 0) ::unlink(held.path.load());
  }
}

}  // namespace platform
