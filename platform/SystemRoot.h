// The system root: the one folder that holds all emulated system state.
//
// It is the environment variable QZ_SYSTEM_ROOT, by default $XDG_DATA_HOME/qz-system (or
// ~/.local/share/qz-system), and its layout is made the first time a process uses it:
//
//   system.ini        the machine ([Version], [Ports], [Spooler])
//   WINDOWS/          the Windows directory (WIN.INI and the programs' profiles), INF/ below it
//   TEMP/             the temporary folder
//   PROGRAMS/<NAME>/  the folder of a program
//   spool/, ports/    the embedded spooler's store and its default port targets
//
// Programs see the root as drive "C:" and use Windows paths ("C:\WINDOWS\KESTRUP.INI"); the
// platform accepts those as well as POSIX paths. Below the root, names are matched without regard
// to case, as on the original platform.
#pragma once

#include <string>
#include <string_view>

namespace platform {

inline constexpr std::string_view kRootDrive = "C:";

// Host path of the root, its layout made if this is the first use.
std::string RootDirectory();

// Host path of a Windows or POSIX path. "\" counts as "/"; a drive ("C:") stands for the root;
// "." and ".." are resolved, never above the root; an existing name below the root is found
// whatever its case. A relative path stays relative to the current folder. A path with a zero
// byte in it names nothing: empty, with the last error 123.
std::string HostPath(std::string_view path);

// Host path of a name below the root, e.g. RootPath("spool/printers.ini"); empty for a name
// with a zero byte, as HostPath.
std::string RootPath(std::string_view relative);

// The final name of a path: the text after its last "\", "/" or ":".
std::string_view FileNamePart(std::string_view path);

// True when the path names a folder: it contains "\", "/" or a drive colon.
bool HasFolder(std::string_view path);

}  // namespace platform
