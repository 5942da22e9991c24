// Opening a file to be written from empty without making the file system write it out early.
//
// ext4 (and file systems that follow it) flush a file that was truncated to nothing when the
// descriptor that truncated it is closed, to spare programs that rewrite a file in place. A
// temporary file that is written, read once and deleted would then reach the disk in full, and
// its deletion wait for that. So an existing empty file is opened as it is, and a file with
// content is emptied through a descriptor of its own that is closed before the file is opened
// for writing: what is written then stays in the page cache until the file system writes it back
// in its own time, or never, when the file is deleted first.
#pragma once

#include <string>

namespace platform {

// A descriptor open for writing at the start of the emptied file, or -1 with errno set. With
// `create` a missing file is made (mode 0666 less the umask); without it, it is an error. Files
// other than regular files (devices) are opened as they are.
int OpenEmptiedForWriting(const std::string& hostPath, bool create);

}  // namespace platform
