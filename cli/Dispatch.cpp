#include "cli/Dispatch.h"

#include <algorithm>
#include <cstdio>
#include <sstream>

#include "cli/Command.h"
#include "cli/ExitStatus.h"
#include "platform/spooler/SpoolerSelection.h"

#ifndef QZ_VERSION
#define QZ_VERSION "0"
#endif

namespace cli {
namespace {

std::vector<std::string> Words(const std::string& name) {
  std::vector<std::string> words;
  std::istringstream in(name);
  for (std::string word; in >> word;) words.push_back(word);
  return words;
}

std::string Synopsis(const Command& command) {
  std::string synopsis = std::string("qzutil ") + command.name;
  if (*command.arguments != '\0') synopsis += std::string(" ") + command.arguments;
  if (!command.options.empty()) synopsis += " [OPTIONS]";
  return synopsis;
}

std::string ProgramHelp() {
  std::string help =
      "Usage: qzutil SUBCOMMAND [ARGUMENTS] [OPTIONS]\n"
      "       qzutil --version\n"
      "The service utilities of the ORVELLA Color Lumetra QZ from the command line.\n\n"
      "Subcommands:\n";
  for (const Command* command : Commands()) {
    std::string name = std::string("  ") + command->name;
    name.resize(std::max<size_t>(name.size() + 2, 20), ' ');
    help += name + command->summary + "\n";
  }
  help +=
      "\n'qzutil SUBCOMMAND --help' tells more; the man page qzutil(1) lists the exit statuses.\n";
  return help;
}

std::string CommandHelp(const Command& command) {
  std::string help = "Usage: " + Synopsis(command) + "\n" + command.summary + "\n";
  if (*command.description != '\0') help += std::string("\n") + command.description;
  help += "\nOptions:\n";
  const auto line = [&help](std::string left, const char* text) {
    left = "  " + left;
    left.resize(std::max<size_t>(left.size() + 2, 26), ' ');
    help += left + text + "\n";
  };
  for (const OptionSpec& option : command.options) {
    std::string left = std::string("--") + option.name;
    if (option.value != nullptr) left += std::string(" ") + option.value;
    line(left, option.help);
  }
  line("--help", "show this help and exit");
  return help;
}

int UsageError(const std::string& where, const std::string& reason) {
  std::fprintf(stderr, "qzutil%s: %s\nTry 'qzutil%s --help'.\n", where.c_str(), reason.c_str(),
               where.c_str());
  return kExitUsage;
}

// The command whose name the arguments begin with (the longest such name); `*used` words.
const Command* FindCommand(const std::vector<std::string>& arguments, size_t* used) {
  const Command* found = nullptr;
  *used = 0;
  for (const Command* command : Commands()) {
    const std::vector<std::string> words = Words(command->name);
    if (words.size() <= arguments.size() && words.size() > *used &&
        std::equal(words.begin(), words.end(), arguments.begin())) {
      found = command;
      *used = words.size();
    }
  }
  return found;
}

// The two-word subcommands that begin with `word` ("show, expand" for "package").
std::string SecondWords(const std::string& word) {
  std::string list;
  for (const Command* command : Commands()) {
    const std::vector<std::string> words = Words(command->name);
    if (words.size() == 2 && words[0] == word) list += (list.empty() ? "" : ", ") + words[1];
  }
  return list;
}

const OptionSpec* FindOption(const Command& command, const std::string& name) {
  for (const OptionSpec& option : command.options) {
    if (name == option.name) return &option;
  }
  return nullptr;
}

int RunCommand(const Command& command, const std::vector<std::string>& arguments) {
  const std::string where = std::string(" ") + command.name;
  std::vector<std::string> positional;
  std::map<std::string, std::vector<std::string>> options;
  bool optionsEnded = false;
  for (size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    if (optionsEnded || argument.size() < 2 || argument.compare(0, 2, "--") != 0) {
      positional.push_back(argument);
      continue;
    }
    if (argument == "--") {
      optionsEnded = true;
      continue;
    }
    const size_t equals = argument.find('=');
    const std::string name = argument.substr(2, equals == std::string::npos ? equals : equals - 2);
    if (name == "help") {
      std::fputs(CommandHelp(command).c_str(), stdout);
      return kExitSuccess;
    }
    const OptionSpec* option = FindOption(command, name);
    if (option == nullptr) return UsageError(where, "unknown option '--" + name + "'");
    if (options.count(name) != 0 && !option->repeatable) {
      return UsageError(where, "the option '--" + name + "' is given twice");
    }
    std::string value;
    if (option->value == nullptr) {
      if (equals != std::string::npos) {
        return UsageError(where, "the option '--" + name + "' takes no value");
      }
    } else if (equals != std::string::npos) {
      value = argument.substr(equals + 1);
    } else if (i + 1 < arguments.size()) {
      value = arguments[++i];
    } else {
      return UsageError(where, "the option '--" + name + "' needs a value");
    }
    options[name].push_back(value);
  }
  const auto count = static_cast<int>(positional.size());
  if (count < command.minArguments) return UsageError(where, "missing arguments");
  if (count > command.maxArguments) {
    return UsageError(where, "unexpected argument '" + positional[command.maxArguments] + "'");
  }
  // The spooler would take auto silently; a misspelt backend must not send jobs elsewhere.
  if (const auto unknown = platform::UnknownSpoolerBackend()) {
    std::fprintf(stderr, "qzutil: %s names no spooler backend (embedded, cups or auto)\n",
                 unknown->c_str());
    return kExitUnknownBackend;
  }
  const Output output(options.count("json") != 0);
  return command.run(Invocation(output, std::move(positional), std::move(options)));
}

}  // namespace

std::string Invocation::Value(const std::string& option) const {
  const auto found = options_.find(option);
  return found == options_.end() || found->second.empty() ? std::string() : found->second.back();
}

std::vector<std::string> Invocation::Values(const std::string& option) const {
  const auto found = options_.find(option);
  return found == options_.end() ? std::vector<std::string>() : found->second;
}

int RunQzutil(const std::vector<std::string>& arguments) {
  if (arguments.empty()) {
    std::fputs(ProgramHelp().c_str(), stderr);
    return kExitUsage;
  }
  if (arguments[0] == "--help" || arguments[0] == "-h") {
    std::fputs(ProgramHelp().c_str(), stdout);
    return kExitSuccess;
  }
  if (arguments[0] == "--version") {
    std::puts("qzutil " QZ_VERSION);
    return kExitSuccess;
  }
  size_t used = 0;
  const Command* command = FindCommand(arguments, &used);
  if (command == nullptr) {
    const std::string second = SecondWords(arguments[0]);
    if (!second.empty()) return UsageError(" " + arguments[0], "expected one of: " + second);
    return UsageError("", "unknown subcommand '" + arguments[0] + "'");
  }
  return RunCommand(*command, std::vector<std::string>(arguments.begin() + static_cast<long>(used),
                                                       arguments.end()));
}

}  // namespace cli
