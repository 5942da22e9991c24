// qzutil's command line: the subcommand chosen by its name, its options parsed by its table
// (cli/OptionParsing.h), -h/--help for the program, for each subcommand and for a word that
// begins several ("qzutil package --help"), --version, and the global option --server that names
// the CUPS scheduler of the run (QueueNames.h). Before a subcommand that reaches a spooler runs,
// a CUPS spooler that cannot be reached ends it with its own exit status, and a fall-back of
// auto to the embedded spooler is said on standard error.
//
// An unknown option, a missing value, a flag given a value, an option given twice that may not
// be, and a wrong number of arguments are usage errors (exit status 2, the reason and a hint on
// standard error); a word of the command line that a usage error names is shown as every path
// is (TerminalText.h), its control characters escaped.
#pragma once

#include <string>
#include <vector>

namespace cli {

// `arguments`: the command line without the program name. Returns the exit status.
int RunQzutil(std::vector<std::string> arguments);

}  // namespace cli
