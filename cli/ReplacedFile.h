// A file that qzutil writes for the person who runs it (an expanded package, a job of a dry run):
// it replaces its target whole or not at all (platform::FileReplacement), keeps the first
// failure's number for the message, and gets the mode a new file gets (0666 less the umask),
// read without changing the umask.
#pragma once

#include <cstddef>
#include <string>

#include "platform/HostFile.h"

namespace cli {

class ReplacedFile {
 public:
  // Makes the new file beside `targetHost`; error() tells why when it could not.
  explicit ReplacedFile(std::string targetHost);
  ReplacedFile(const ReplacedFile&) = delete;
  ReplacedFile& operator=(const ReplacedFile&) = delete;

  // Writes the bytes; false with error() set on a failure.
  bool Write(const void* data, size_t size);
  // The new file's descriptor, for a writer that takes one; invalid when error() is set.
  int Descriptor() const { return file_.Get(); }
  // Puts the file in place of the target; false with error() set on a failure, and then the
  // target is as it was.
  bool Commit();
  // The errno of the first failure, 0 when none.
  int error() const { return error_; }

 private:
  bool Failed();

  platform::FileReplacement file_;
  int error_ = 0;
};

}  // namespace cli
