#include "cli/ReplacedFile.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <utility>

namespace cli {

ReplacedFile::ReplacedFile(std::string targetHost) : target_(std::move(targetHost)) {
  file_ = platform::CreateFileBeside(target_, &temporary_);
  if (!file_.Valid()) {
    error_ = errno;
    temporary_.clear();
  }
}

ReplacedFile::~ReplacedFile() {
  if (temporary_.empty()) return;
  file_.Close();
  ::unlink(temporary_.c_str());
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
  if (::fchmod(file_.Get(), 0666 & ~mask) != 0 || !file_.Close()) return Failed();
  if (std::rename(temporary_.c_str(), target_.c_str()) != 0) return Failed();
  temporary_.clear();
  return true;
}

}  // namespace cli
