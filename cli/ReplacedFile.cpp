#include "cli/ReplacedFile.h"

#include <sys/stat.h>

#include <cerrno>
#include <utility>

namespace cli {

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
  const mode_t mask = ::umask(0);
  ::umask(mask);
  if (::fchmod(file_.Get(), 0666 & ~mask) != 0 || !file_.Commit()) return Failed();
  return true;
}

}  // namespace cli
