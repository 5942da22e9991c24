/*
 * Holds copies in queue order and carries them out at commit, asking the callback before each
 * copy, after each failure and when each copy ends. Commit brackets the run with start and end
 * notifications, stops at the first copy that aborts, and returns that copy's error as the last
 * error.
 */
#include "platform/setupapi/FileQueue.h"

#include <sys/stat.h>

#include <filesystem>

#include "platform/CodePage.h"
#include "platform/ErrorCodes.h"
#include "platform/LastError.h"
#include "platform/System.h"
#include "platform/SystemRoot.h"

namespace platform {

namespace {

bool ModificationTime(const std::string& hostPath, struct timespec* time) {
  struct stat info;
  // Directories and other non-regular files count as absent, so a source that is a folder gives
  // the file-not-found error.
  if (::stat(hostPath.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return false;
  *time = info.st_mtim;
  return true;
}

bool Older(const struct timespec& a, const struct timespec& b) {
  return a.tv_sec < b.tv_sec || (a.tv_sec == b.tv_sec && a.tv_nsec < b.tv_nsec);
}

std::string FolderOf(const std::string& path) {
  const size_t cut = FindLastSingleByte(path, "\\/");
  return cut == std::string::npos ? "" : path.substr(0, cut);
}

}  // namespace

void FileQueue::Add(const std::vector<QueuedCopy>& copies) {
  copies_.insert(copies_.end(), copies.begin(), copies.end());
}

uint32_t CopyQueuedFile(const QueuedCopy& copy) {
  const std::string source = HostPath(copy.source);
  struct timespec sourceTime;
  if (!ModificationTime(source, &sourceTime)) return kErrorFileNotFound;
  const std::string target = HostPath(copy.target);
  struct timespec targetTime;
  if ((copy.style & kCopyNewer) != 0 && ModificationTime(target, &targetTime) &&
      Older(sourceTime, targetTime)) {
    return kErrorSuccess;
  }
  // The target folder is made as the copy needs it, as installers expect.
  std::error_code ignored;
  // A failure to make the folder is ignored; CopyFile then fails and reports it.
  std::filesystem::create_directories(HostPath(FolderOf(copy.target)), ignored);
  if (!system().CopyFile(copy.source, copy.target, false)) {
    const uint32_t error = GetLastError();
    // A failed copy that left no last error still reports the write-fault error.
    return error != 0 ? error : kErrorWriteFault;
  }
  return kErrorSuccess;
}

FileQueue::Outcome FileQueue::CommitOne(const QueuedCopy& copy, const QueueCallback& callback,
                                        void* context, uint32_t* error) const {
  FilePaths paths{copy.target, copy.source, 0};
  const uint32_t start = callback(context, kNotifyStartCopy, &paths, 0);
  // A skipped copy gets no end notification.
  if (start == kFileOpSkip) return Outcome::kDone;
  if (start != kFileOpDoIt) {
    *error = kErrorCancelled;
    return Outcome::kAborted;
  }
  for (;;) {
    paths.win32Error = CopyQueuedFile(copy);
    if (paths.win32Error == kErrorSuccess) break;
    const uint32_t answer = callback(context, kNotifyCopyError, &paths, 0);
    // Retries have no limit: the loop ends only when the copy works or the callback answers
    // something other than retry.
    if (answer == kFileOpRetry) continue;
    // Skipping still sends the end notification, with the copy's error left in win32Error.
    if (answer == kFileOpSkip) break;
    *error = paths.win32Error;
    return Outcome::kAborted;
  }
  const uint32_t end = callback(context, kNotifyEndCopy, &paths, 0);
  if (end != kErrorSuccess) {
    *error = end;
    return Outcome::kAborted;
  }
  return Outcome::kDone;
}

bool FileQueue::Commit(WindowHandle owner, const QueueCallback& callback, void* context) const {
  if (!callback) return Fail(kErrorInvalidParameter);
  // Cleared first so that a refusing callback's own last error, if it set one, is reported instead
  // of the cancelled error.
  SetLastError(kErrorSuccess);  // a callback that refuses may say why
  if (callback(context, kNotifyStartQueue, nullptr, owner) == 0) {
    const uint32_t error = GetLastError();
    return Fail(error != 0 ? error : kErrorCancelled);
  }
  uint32_t error = kErrorSuccess;
  for (const QueuedCopy& copy : copies_) {
    if (CommitOne(copy, callback, context, &error) == Outcome::kAborted) break;
  }
  callback(context, kNotifyEndQueue, nullptr, error == kErrorSuccess ? 1 : 0);
  if (error != kErrorSuccess) return Fail(error);
  // Callbacks may have set the last error along the way, so success resets it.
  SetLastError(kErrorSuccess);
  return true;
}

}  // namespace platform
