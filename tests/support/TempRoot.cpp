/*
 * Makes a unique folder under the system temporary directory, points QZ_SYSTEM_ROOT at it and
 * forces the embedded spooler backend. It remembers whether each variable was set before, so that
 * the destructor can restore or unset it and then delete the folder. The free functions read,
 * write and test whole host files.
 */
#include "tests/support/TempRoot.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace testsupport {

TempRoot::TempRoot() {
  std::string pattern = std::filesystem::temp_directory_path().string() + "/qz-root-XXXXXX";
  // mkdtemp replaces the XXXXXX inside the buffer, so pattern holds the created path afterwards.
  if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
  if (const char* previous = std::getenv("QZ_SYSTEM_ROOT")) {
    previous_ = previous;
    hadPrevious_ = true;
  }
  ::setenv("QZ_SYSTEM_ROOT", path_.c_str(), 1);
  // A test never reaches the machine's own CUPS; tests of the CUPS spooler choose it themselves.
  if (const char* backend = std::getenv("QZ_SPOOLER_BACKEND")) {
    previousBackend_ = backend;
    hadPreviousBackend_ = true;
  }
  ::setenv("QZ_SPOOLER_BACKEND", "embedded", 1);
}

TempRoot::~TempRoot() {
  if (hadPrevious_) {
    ::setenv("QZ_SYSTEM_ROOT", previous_.c_str(), 1);
  } else {
    ::unsetenv("QZ_SYSTEM_ROOT");
  }
  if (hadPreviousBackend_) {
    ::setenv("QZ_SPOOLER_BACKEND", previousBackend_.c_str(), 1);
  } else {
    ::unsetenv("QZ_SPOOLER_BACKEND");
  }
  std::error_code ignored;
  // The error_code overload keeps a removal failure from throwing out of the destructor.
  std::filesystem::remove_all(path_, ignored);
}

void TempRoot::SetVersion(uint32_t platformId, uint32_t major, uint32_t minor) const {
  std::ostringstream ini;
  ini << "[Version]\r\nPlatformId=" << platformId << "\r\nMajor=" << major << "\r\nMinor=" << minor
      << "\r\n";
  // WriteFile truncates, so this replaces whatever system.ini held with the [Version] section
  // alone.
  WriteFile(path_ + "/system.ini", ini.str());
}

std::string ReadFile(const std::string& hostPath) {
  std::ifstream in(hostPath, std::ios::binary);
  std::ostringstream content;
  // A file that cannot be opened gives an empty string, not an error.
  content << in.rdbuf();
  return content.str();
}

void WriteFile(const std::string& hostPath, const std::string& content) {
  // Missing parent folders are created first, so fixtures can write deep paths in a fresh root.
  std::filesystem::create_directories(std::filesystem::path(hostPath).parent_path());
  std::ofstream out(hostPath, std::ios::binary | std::ios::trunc);
  out << content;
}

bool FileExists(const std::string& hostPath) { return ::access(hostPath.c_str(), F_OK) == 0; }

}  // namespace testsupport
