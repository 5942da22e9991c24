#include "cli/ReplacedFile.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>
#include <utility>

namespace cli {
namespace {

// The process's file-creation mask, read from the kernel's report without setting it (setting
// it, even back, races every thread that creates a file meanwhile); none when the report cannot
// be read, and the file then keeps the owner-only mode it was made with.
std::optional<mode_t> CurrentUmask() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("Umask:", 0) == 0) {
      return static_cast<mode_t>(std::strtoul(line.c_str() + 6, nullptr, 8) & 0777);
    }
  }
  return std::nullopt;
}

}  // namespace

ReplacedFile::ReplacedFile(std::string targetHost) : file_(std::move(targetHost)) {
  if (!file_.Valid()) error_ = errno;
}

bool ReplacedFile::Failed() {
  if (error_ == 0) error_ = errno != 0 ? errno : EIO;
  return false;
}

bool ReplacedFile::Write(const void* data, size_t size) {
  if (error_ != 0) return false;
  return platform::WriteAll(file_.Get(), data, size) || Failed();
}

bool ReplacedFile::Commit() {
  if (error_ != 0) return false;
  const std::optional<mode_t> mask = CurrentUmask();
  if (mask && ::fchmod(file_.Get(), 0666 & ~*mask) != 0) return Failed();
  if (!file_.Commit()) return Failed();
  return true;
}

}  // namespace cli
