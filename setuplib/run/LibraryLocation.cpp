/*
 * Finds the setup library from the running program's own path. OwnExecutable reads /proc/self/exe,
 * SetupLibraryCandidates builds the two candidate paths from that program's folder, and
 * FindSetupLibrary returns the first one that exists.
 */
#include "setuplib/run/LibraryLocation.h"

#include <unistd.h>

#include <filesystem>

namespace setuplib {

namespace {

constexpr char kLibraryFileName[] = "libzentil32.so";

}  // namespace

std::string OwnExecutable() {
  std::error_code error;
  // The error_code overload reports failure instead of throwing, so a link that cannot be read
  // gives an empty string.
  const std::filesystem::path path = std::filesystem::read_symlink("/proc/self/exe", error);
  return error ? std::string() : path.string();
}

std::vector<std::string> SetupLibraryCandidates(const std::string& programPath) {
  const std::filesystem::path folder = std::filesystem::path(programPath).parent_path();
  return {(folder / kLibraryFileName).string(),
          (folder / ".." / QZ_INSTALL_LIBDIR / kLibraryFileName).lexically_normal().string()};
}

std::string FindSetupLibrary(std::vector<std::string>* tried) {
  const std::string program = OwnExecutable();
  // When the program's path is unknown, nothing is tried and tried is left as the caller passed
  // it.
  if (program.empty()) return {};
  *tried = SetupLibraryCandidates(program);
  for (const std::string& candidate : *tried) {
    if (::access(candidate.c_str(), F_OK) == 0) return candidate;
  }
  return {};
}

}  // namespace setuplib
