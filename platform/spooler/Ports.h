// Ports and where their bytes go.
//
// The known ports are those listed in spool/ports.ini (LPT1: to LPT3:, COM1: to COM4: and FILE:
// when it is first made) and every port that system.ini [Ports] maps. A mapped port writes to its
// target: a file, appended to, or a character device such as /dev/usb/lp0; a Windows path means
// a place below the root, a relative one too. An unmapped port appends to ports/<PORT>.out of the
// root (the trailing colon dropped). Port names are matched without regard to case.
//
// A target that system.ini maps is opened as configured (a symbolic link to a device is
// followed); the files the spooler names itself, in ports/ and spool/, are never opened through a
// symbolic link, so a link planted in their place refuses the job instead of sending its bytes
// elsewhere.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/HostFile.h"

namespace platform {

std::vector<std::string> KnownPorts();
bool IsKnownPort(const std::string& port);

// Host path of the port's target; empty, with the last error set, for a name that cannot name a
// file of its own (an unmapped port name with a folder separator in it, say).
std::string PortTarget(const std::string& port);

// The bytes of one job on their way to a target. The target is opened at the first byte (or by
// Open); bytes
// are gathered up to kPortBufferSize and passed on then and at Close. Memory use is that buffer,
// whatever the job's size.
class PortOutput {
 public:
  static constexpr size_t kPortBufferSize = 64 * 1024;

  // `replace`: the target is emptied first (an output file) instead of appended to (a port).
  PortOutput(std::string hostPath, bool replace);
  ~PortOutput();
  PortOutput(const PortOutput&) = delete;
  PortOutput& operator=(const PortOutput&) = delete;

  // Opens the target now rather than at the first byte. False, with the last error set, when it
  // cannot be opened.
  bool Open();
  // False, with the last error set, when the target cannot be opened or written.
  bool Write(const void* data, size_t count);
  bool Flush();
  // Passes on what is gathered and closes the target.
  bool Close();
  // Bytes gathered and not yet passed on.
  size_t Pending() const { return buffer_.size(); }
  // The length of a target that is a regular file, with what was passed on; nothing for a device
  // or a pipe, which cannot tell what it took. `settle`: on the disk first (fsync).
  std::optional<uint64_t> TargetLength(bool settle);

 private:
  bool WriteOut(const char* data, size_t count);

  std::string hostPath_;
  bool replace_;
  HostFile file_;
  std::vector<char> buffer_;
};

}  // namespace platform
