// The state of the "Spooler" service, kept in spool/services.ini, section [Spooler], key State:
// 1 stopped, 4 running; a missing file or key means running. The service manager drives it; the
// spooler refuses its calls with 1722 while it is stopped.
//
// A check costs one stat of the file: the value is read again only when the file changed. The
// spooler checks on every call but WritePrinter, which checks each time it passes its buffer on
// to the port (SpoolerJob.h), so a 64 MB job of 512-byte writes does not pay 131072 checks; a
// job finds the file once, when it starts (SpoolerServiceWatch), so that those checks do not
// look the name up below the root again each time.
#pragma once

#include <cstdint>
#include <string>

namespace platform {

inline constexpr uint32_t kServiceStopped = 1;
inline constexpr uint32_t kServiceRunning = 4;

bool SpoolerServiceRunning();

// The checks of one job: the state file of the root in use when the job starts, found once.
class SpoolerServiceWatch {
 public:
  SpoolerServiceWatch();
  bool Running() const;

 private:
  std::string root_;
  std::string stateFile_;  // host path
};
// Only kServiceStopped and kServiceRunning are states; anything else fails with 87.
bool SetSpoolerServiceState(uint32_t state);

}  // namespace platform
