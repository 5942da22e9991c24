/*
 * Launches the qz_spool_job helper as a child process, turning its options into six arguments
 * after the program path. It waits for the helper and polls for marker files and for the embedded
 * spooler's queue file. Each wait polls every 5 ms, up to 6000 times, which is about 30 s.
 */
#include "tests/support/SpoolJobProcess.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <vector>

#include "platform/SystemRoot.h"
#include "tests/support/TempRoot.h"

extern char** environ;

namespace testsupport {

std::string SpoolJobBytes(size_t size, unsigned seed) {
  std::string bytes(size, '\0');
  // Each byte is (i*131 + seed*89) mod 251, so values stay in 0..250; seed 1 gives 89, 220, 100
  // for offsets 0, 1, 2.
  for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>((i * 131 + seed * 89) % 251);
  return bytes;
}

pid_t StartSpoolJob(const SpoolJobOptions& options) {
  std::vector<std::string> args = {QZ_SPOOL_JOB_PATH,
                                   options.printer,
                                   std::to_string(options.size),
                                   std::to_string(options.seed),
                                   options.go.empty() ? "-" : options.go,
                                   options.hold.empty() ? "-" : options.hold,
                                   options.killCarrier ? "kill-carrier" : "-"};
  std::vector<char*> argv;
  // argv points into args, which must stay alive until posix_spawn has run.
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  pid_t pid = -1;
  // The child inherits this environment, QZ_SYSTEM_ROOT included, so it works in the same root.
  if (::posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return -1;
  return pid;
}

int WaitForSpoolJob(pid_t pid) {
  int status = 0;
  // A helper killed by a signal, as with killCarrier, gives -1 just like a failed waitpid.
  if (::waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

bool WaitForFile(const std::string& hostPath) {
  for (int i = 0; i < 6000; ++i) {
    if (FileExists(hostPath)) return true;
    ::usleep(5000);
  }
  return false;
}

bool WaitForEmptyQueue() {
  const std::string queue = platform::RootPath("spool/queue/queue.ini");
  for (int i = 0; i < 6000; ++i) {
    // A missing queue file reads as empty and so counts as an empty queue.
    if (ReadFile(queue).find("[Job") == std::string::npos) return true;
    ::usleep(5000);
  }
  return false;
}

}  // namespace testsupport
