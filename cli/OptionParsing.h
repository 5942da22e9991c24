// A subcommand's options as people type them, parsed by getopt_long: "--name VALUE",
// "--name=VALUE", a long name shortened while it stays unambiguous, the short letter ("-p QUEUE",
// "-pQUEUE", flags bundled as "-jf"), "-h" and "--help"; options may come before or after the
// arguments, and "--" ends them.
//
// One letter means one option in every subcommand (-p is --printer wherever a printer is named).
#pragma once

#include <map>
#include <string>
#include <vector>

#include "cli/Command.h"

namespace cli {

// The short letter of a long option; '\0' for an option that has none.
char ShortLetter(const std::string& longName);

struct ParsedOptions {
  bool help = false;
  std::string error;  // a usage error, said as the user sees it; empty when none
  std::vector<std::string> positional;
  std::map<std::string, std::vector<std::string>> options;  // by long name
};

// Parses `arguments` (after the subcommand's name) against `command`'s options. Stops at the first
// usage error, and at --help.
ParsedOptions ParseOptions(const Command& command, const std::vector<std::string>& arguments);

}  // namespace cli
