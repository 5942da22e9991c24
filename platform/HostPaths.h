// Host paths: the host's own bytes, as a command line, a file dialog or the file system give
// them. Only "/" separates their parts, and no byte of one is the second byte of a double-byte
// character: a UTF-8 name may hold any byte from 0x80 up, so splitting one as code page 932 text
// would take a "/" for part of a character. Windows paths of the programs ("C:\WINDOWS\...",
// code page 932) are HostPath's business (SystemRoot.h), never these helpers'.
#pragma once

#include <string>
#include <string_view>

namespace platform {

// The folder of a host path without its final "/": "." for a bare name, "/" for a name in the
// top folder.
std::string HostFolderOf(std::string_view hostPath);

// The final name of a host path: the bytes after its last "/".
std::string_view HostFileName(std::string_view hostPath);

// The folder and the name with one "/" between them.
std::string JoinHostPath(std::string_view folder, std::string_view name);

}  // namespace platform
