/*
 * Prints a usage error for the program or one of its subcommands, with the hint to its --help, and
 * returns the usage status.
 */
#include "cli/UsageError.h"

#include <cstdio>

#include "cli/ExitStatus.h"

namespace cli {

int UsageError(std::string_view command, const std::string& reason) {
  const std::string named = command.empty() ? "qzutil" : "qzutil " + std::string(command);
  std::fprintf(stderr, "%s: %s\nTry '%s --help'.\n", named.c_str(), reason.c_str(), named.c_str());
  return kExitUsage;
}

}  // namespace cli
