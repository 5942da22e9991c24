// A subcommand of qzutil as the dispatcher knows it: its name (one or two words: "printers",
// "package show"), its arguments and options, its help, and the function that runs it. Each
// subcommand lives in a file of its own (PrintersCommand.cpp, ...) and is listed once in
// CommandTable.cpp.
#pragma once

#include <map>
#include <span>
#include <string>
#include <vector>

#include "cli/Output.h"

namespace cli {

struct OptionSpec {
  const char* name;   // without the leading "--"
  const char* value;  // the value's name in the help ("QUEUE"); nullptr for a flag
  bool repeatable;    // may be given more than once (each value kept, in order)
  const char* help;
};

// Shared by every command that prints results.
inline constexpr OptionSpec kJsonOption{"json", nullptr, false,
                                        "print the result as one JSON document (UTF-8)"};

// The command line of one subcommand after parsing.
class Invocation {
 public:
  Invocation(const Output& output, std::vector<std::string> arguments,
             std::map<std::string, std::vector<std::string>> options)
      : output_(output), arguments_(std::move(arguments)), options_(std::move(options)) {}

  const Output& Out() const { return output_; }
  const std::vector<std::string>& Arguments() const { return arguments_; }
  bool Has(const std::string& option) const { return options_.count(option) != 0; }
  // The last value of an option, empty when it was not given.
  std::string Value(const std::string& option) const;
  std::vector<std::string> Values(const std::string& option) const;

 private:
  const Output& output_;
  std::vector<std::string> arguments_;
  std::map<std::string, std::vector<std::string>> options_;
};

struct Command {
  const char* name;
  const char* arguments;  // the synopsis of the arguments ("FILE OUT"), "" for none
  int minArguments;
  int maxArguments;
  std::span<const OptionSpec> options;
  const char* summary;                       // for the list of subcommands
  const char* description;                   // for --help; "\n" ends a paragraph
  int (*run)(const Invocation& invocation);  // returns the exit status (cli/ExitStatus.h)
};

// Every subcommand, in the order --help lists them.
std::span<const Command* const> Commands();

}  // namespace cli
