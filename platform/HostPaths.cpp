/*
 * Splits and joins host paths at "/" only: "/a/b" has folder "/a" and name "b", "/b" has folder
 * "/", and "b" has folder ".".
 */
#include "platform/HostPaths.h"

namespace platform {

std::string HostFolderOf(std::string_view hostPath) {
  const size_t slash = hostPath.rfind('/');
  if (slash == std::string_view::npos) return ".";
  return slash == 0 ? "/" : std::string(hostPath.substr(0, slash));
}

std::string_view HostFileName(std::string_view hostPath) {
  const size_t slash = hostPath.rfind('/');
  return slash == std::string_view::npos ? hostPath : hostPath.substr(slash + 1);
}

std::string JoinHostPath(std::string_view folder, std::string_view name) {
  if (folder.empty()) return std::string(name);
  std::string path(folder);
  // No slash is doubled: "/" joined with "x" gives "/x".
  if (path.back() != '/') path += '/';
  return path.append(name);
}

}  // namespace platform
