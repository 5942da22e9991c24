/*
 * Maps Windows and POSIX paths to host paths below one configurable root folder, and makes the
 * root's folder layout when it is first used. HostPath turns backslashes into slashes. It sends a
 * drive path, or an absolute path inside the root, through ResolveBelowRoot, which drops "." and
 * ".." with SplitComponents and finds each existing name whatever its case with MatchEntry.
 * RootDirectory rereads the environment on each call, but under a mutex it remakes folders only
 * when the root differs from the one it last laid out or that root's WINDOWS folder is gone.
 */
#include "platform/SystemRoot.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <mutex>
#include <vector>

#include "platform/CodePage.h"
#include "platform/ErrorCodes.h"
#include "platform/LastError.h"

namespace platform {

namespace {

// The first non-empty of QZ_SYSTEM_ROOT, $XDG_DATA_HOME/qz-system and
// $HOME/.local/share/qz-system; without HOME the last one is relative to the current folder.
std::string ConfiguredRoot() {
  if (const char* root = std::getenv("QZ_SYSTEM_ROOT"); root != nullptr && *root != '\0') {
    return root;
  }
  if (const char* data = std::getenv("XDG_DATA_HOME"); data != nullptr && *data != '\0') {
    return std::string(data) + "/qz-system";
  }
  const char* home = std::getenv("HOME");
  return std::string(home != nullptr ? home : ".") + "/.local/share/qz-system";
}

void MakeFolder(const std::string& path) { ::mkdir(path.c_str(), 0777); }

// Makes each ancestor in turn, since mkdir creates one level only: "/a/b/c" makes "/a", then
// "/a/b", then "/a/b/c". The search starts at 1, so a leading "/" gives no empty name. mkdir's
// result is not checked, so folders that already exist pass.
void MakeFolders(const std::string& path) {
  for (size_t slash = path.find('/', 1); slash != std::string::npos;
       slash = path.find('/', slash + 1)) {
    MakeFolder(path.substr(0, slash));
  }
  MakeFolder(path);
}

void MakeLayout(const std::string& root) {
  MakeFolders(root);
  for (const char* folder : {"WINDOWS", "WINDOWS/INF", "TEMP", "PROGRAMS", "spool", "ports"}) {
    MakeFolder(root + "/" + folder);
  }
}

bool Exists(const std::string& path) {
  struct stat info;
  return ::lstat(path.c_str(), &info) == 0;
}

// The entry of `folder` whose name equals `name` without regard to case, or `name` itself.
std::string MatchEntry(const std::string& folder, const std::string& name) {
  // An exact match skips the folder scan. Otherwise the first entry readdir returns that matches
  // without regard to case is used; with no match the name stays as given.
  if (Exists(folder + "/" + name)) return name;
  DIR* dir = ::opendir(folder.c_str());
  if (dir == nullptr) return name;
  std::string found = name;
  while (dirent* entry = ::readdir(dir)) {
    if (EqualsNoCase(entry->d_name, name)) {
      found = entry->d_name;
      break;
    }
  }
  ::closedir(dir);
  return found;
}

// Example: "/a/./b/../c/" gives {"a","c"}. A ".." with nothing left to drop is discarded, which
// keeps the result from climbing above the root. The loop runs while start <= size so the last
// part is seen, and empty parts from "//" or a trailing slash are skipped.
std::vector<std::string> SplitComponents(std::string_view path) {
  std::vector<std::string> parts;
  size_t start = 0;
  while (start <= path.size()) {
    size_t end = path.find('/', start);
    if (end == std::string_view::npos) end = path.size();
    std::string part(path.substr(start, end - start));
    if (part == "..") {
      if (!parts.empty()) parts.pop_back();
    } else if (!part.empty() && part != ".") {
      parts.push_back(std::move(part));
    }
    start = end + 1;
  }
  return parts;
}

std::string ResolveBelowRoot(const std::string& root, std::string_view relative) {
  std::string path = root;
  bool matching = true;  // once a name is missing, nothing below it can exist
  for (const std::string& part : SplitComponents(relative)) {
    const std::string name = matching ? MatchEntry(path, part) : part;
    path += "/" + name;
    matching = matching && Exists(path);
  }
  return path;
}

// The system calls end a name at its first zero byte: "..\0" would be read as "..".
bool HasZeroByte(std::string_view path) { return path.find('\0') != std::string_view::npos; }

bool IsDrive(std::string_view path) {
  return path.size() >= 2 && path[1] == ':' &&
         ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z'));
}

}  // namespace

std::string RootDirectory() {
  static std::mutex mutex;
  static std::string madeRoot;
  std::string root = ConfiguredRoot();
  while (root.size() > 1 && root.back() == '/') root.pop_back();
  std::lock_guard<std::mutex> lock(mutex);
  // The layout is also remade when the WINDOWS folder has disappeared since the last call, not
  // only when the configured root changes.
  if (root != madeRoot || !Exists(root + "/WINDOWS")) {
    MakeLayout(root);
    madeRoot = root;
  }
  return root;
}

std::string HostPath(std::string_view path) {
  if (HasZeroByte(path)) return Fail(kErrorInvalidName), std::string();
  std::string posix(path);
  for (size_t i = FindFirstSingleByte(posix, "\\"); i != std::string::npos;
       i = FindFirstSingleByte(posix, "\\", i + 1)) {
    posix[i] = '/';
  }
  // "C:\WINDOWS\X.INI" becomes "C:/WINDOWS/X.INI", and the text after the drive, "/WINDOWS/X.INI",
  // is resolved below the root. Any drive letter counts as the root.
  if (IsDrive(posix)) return ResolveBelowRoot(RootDirectory(), std::string_view(posix).substr(2));
  if (!posix.empty() && posix[0] == '/') {
    const std::string root = RootDirectory();
    // Comparing with the root plus "/" keeps a sibling such as "/r2" from passing as inside "/r".
    // Absolute paths outside the root are returned with no case matching.
    if (posix == root || posix.compare(0, root.size() + 1, root + "/") == 0) {
      return ResolveBelowRoot(root, std::string_view(posix).substr(root.size()));
    }
  }
  return posix;
}

std::string RootPath(std::string_view relative) {
  if (HasZeroByte(relative)) return Fail(kErrorInvalidName), std::string();
  return ResolveBelowRoot(RootDirectory(), relative);
}

std::string_view FileNamePart(std::string_view path) {
  const size_t cut = FindLastSingleByte(path, "\\/:");
  return cut == std::string_view::npos ? path : path.substr(cut + 1);
}

bool HasFolder(std::string_view path) {
  return FindFirstSingleByte(path, "\\/:") != std::string_view::npos;
}

}  // namespace platform
