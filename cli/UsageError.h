// The one form of a usage error: "qzutil SUBCOMMAND: REASON" (or "qzutil: REASON" for the
// program itself) and the hint to that command's --help, on standard error. A word of the
// command line that the reason names is escaped by the caller (TerminalHostText).
#pragma once

#include <string>
#include <string_view>

namespace cli {

// Writes the usage error of `command` ("" for the program, "download", "package show") and
// returns the usage status (exit status 2).
int UsageError(std::string_view command, const std::string& reason);

}  // namespace cli
