// A job sent by another process: the helper program qz_spool_job opens a printer of the root
// named by QZ_SYSTEM_ROOT, starts a raw job and writes it in 512-byte blocks, then ends it and
// closes the printer. Two marker files let a test line processes up: the helper waits for `go`
// before it starts the job, and after its first block creates "<hold>.started" and waits for
// `hold` before it writes the rest. With `killCarrier` the helper's process dies (SIGKILL) when a
// carrier of it has sent a queued job's first piece to the port and not yet recorded it.
#pragma once

#include <sys/types.h>

#include <string>

namespace testsupport {

// The bytes the helper sends: every offset has a value that depends on the seed.
std::string SpoolJobBytes(size_t size, unsigned seed);

struct SpoolJobOptions {
  std::string printer;
  size_t size = 0;
  unsigned seed = 1;
  std::string go;    // host path; empty: start at once
  std::string hold;  // host path; empty: no pause
  bool killCarrier = false;
};

// Starts the helper; its process id.
pid_t StartSpoolJob(const SpoolJobOptions& options);
// Waits for the helper to end; its exit code (0: every call succeeded), -1 if it did not exit.
int WaitForSpoolJob(pid_t pid);
// Waits (up to 30 s) until the file exists.
bool WaitForFile(const std::string& hostPath);
// Waits (up to 30 s) until the printer's queue in the root holds no job: every carrier is done.
bool WaitForEmptyQueue();

}  // namespace testsupport
