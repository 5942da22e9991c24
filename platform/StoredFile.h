// Whole-file reads and crash-safe rewrites of the small files that hold system state.
//
// A rewrite takes an advisory lock on the file's folder, reads the present content, lets the
// caller change it, writes the result to a temporary file beside the target, makes that file's
// content durable and renames it over the target, then makes the rename durable. Readers
// therefore see the old or the new file, never a torn one, also after a power loss, and two
// writers (threads or processes) never lose each other's changes. Under the lock the writer matches
// the file's name again (two spellings of one new file make one file) and removes the temporary
// files "NAME.~XXXXXX" that a writer killed before its rename left beside the target.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace platform {

// False when the file cannot be read; a missing file sets the last error to 2.
bool ReadWholeFile(const std::string& hostPath, std::string* content);

// Like ReadWholeFile, but the text ends at the first 0x1A byte, the old end-of-file mark: what
// follows it (the data of a firmware package, say) is never read.
bool ReadTextFile(const std::string& hostPath, std::string* content);

// What a rewrite survives: the loss of power (the content and the rename reach the disk before
// the call returns), or only a crash of the process (the rename alone), for notes so frequent that
// waiting for the disk each time would cost more than an older note after a power loss (how far
// a spool file has been printed).
enum class Durability { kPowerLoss, kProcessCrash };

// `edit` gets the present content (empty for a missing file) and returns false to write nothing.
// False, with the last error set, when the folder is missing or the file cannot be written.
bool RewriteFile(const std::string& hostPath, const std::function<bool(std::string&)>& edit,
                 Durability durability = Durability::kPowerLoss);

// Serialises writers of one folder for the guard's lifetime (an advisory lock on the folder).
class FolderLock {
 public:
  explicit FolderLock(const std::string& folderHostPath);
  ~FolderLock();
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;
  bool Held() const { return fd_ >= 0; }
  // The folder's descriptor, valid while the lock is held.
  int Folder() const { return fd_; }

 private:
  int fd_;
};

}  // namespace platform
