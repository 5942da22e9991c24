/*
 * Runs the mscompress tool as a child process without a shell and waits for it to end. The "_"
 * path comes back only when the child exited normally with status 0.
 */
#include "tests/support/Mscompress.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <stdexcept>

#include "tests/support/TempRoot.h"

// Passed to the child, so the tool inherits this process's environment, including the PATH that
// posix_spawnp searches.
extern char** environ;

namespace testsupport {

std::string CompressFile(const std::string& hostPath) {
  // Spawned without a shell, so a path is never read as shell syntax.
  const char* argv[] = {"mscompress", hostPath.c_str(), nullptr};
  posix_spawn_file_actions_t quiet;
  posix_spawn_file_actions_init(&quiet);
  // Output and error output of the tool go to /dev/null.
  posix_spawn_file_actions_addopen(&quiet, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&quiet, 2, "/dev/null", O_WRONLY, 0);
  pid_t child = 0;
  const int spawned =
      posix_spawnp(&child, "mscompress", &quiet, nullptr, const_cast<char**>(argv), environ);
  posix_spawn_file_actions_destroy(&quiet);
  if (spawned != 0) return "";
  int status = 0;
  if (::waitpid(child, &status, 0) != child) return "";
  // A child killed by a signal also yields "".
  return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? hostPath + "_" : "";
}

std::string WriteCompressed(const std::string& hostPath, const std::string& content) {
  WriteFile(hostPath, content);
  const std::string compressed = CompressFile(hostPath);
  if (compressed.empty()) throw std::runtime_error("mscompress failed: " + hostPath);
  return compressed;
}

}  // namespace testsupport
