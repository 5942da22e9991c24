// Temporary files (GetTempFileName) and the lock that tells a file in use from a stale one.
//
// A process holds an exclusive lock (flock) on each temporary file it makes, from the moment it
// is made until the process deletes it or ends; the kernel lets the lock go with the process,
// however it ends. Making a temporary file first removes the stale files of its kind in that
// folder: names of the prefix, one to four hex digits and ".TMP" that no process holds, left by a
// process that was killed. The folder's own lock (shared while a file is made and locked,
// exclusive while stale files are removed) keeps a sweep from taking a file between its making
// and its lock. The files held are also kept where a signal handler can remove them, for a
// process that has to end at once.
#pragma once

#include <string>

namespace platform {

// Makes the file (never an existing file or a link) and holds its lock; false with errno set
// (EEXIST when the name is taken).
bool MakeHeldTemporaryFile(const std::string& folderHostPath, const std::string& hostPath);
// The file is no longer a temporary file of this process (deleted or moved away).
void ReleaseTemporaryFile(const std::string& hostPath);
// Removes the files "<prefix><1-4 hex digits>.TMP" of the folder that no process holds.
void RemoveStaleTemporaryFiles(const std::string& folderHostPath, const std::string& prefix);
// Removes every temporary file this process holds; safe to call from a signal handler.
void RemoveHeldTemporaryFiles();

}  // namespace platform
