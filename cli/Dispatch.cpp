/*
 * Parses qzutil's command line and runs a subcommand. RunQzutil strips the global --server
 * options, answers --help and --version, finds the subcommand whose name the arguments begin with,
 * and passes the words after it to RunCommand. RunCommand parses the options, checks the argument
 * count and the spooler backend, checks that the spooler can be reached when the command uses it,
 * and then calls the command's run function. Filled and Entry build every help text, wrapped at 80
 * columns.
 */
#include "cli/Dispatch.h"

#include <algorithm>
#include <cstdio>
#include <sstream>
#include <string_view>

#include "cli/Command.h"
#include "cli/ExitStatus.h"
#include "cli/OptionParsing.h"
#include "cli/QueueNames.h"
#include "cli/TerminalText.h"
#include "cli/UsageError.h"
#include "platform/spooler/CupsConnection.h"
#include "platform/spooler/SpoolerSelection.h"

#ifndef QZ_VERSION
// A build without QZ_VERSION prints "qzutil 0" for --version.
#define QZ_VERSION "0"
#endif

namespace cli {
namespace {

// Help is read in a terminal of 80 columns; its texts are ASCII, a byte a column.
constexpr size_t kHelpWidth = 80;

// `lead` followed by `text` filled into lines of at most kHelpWidth columns, each further line
// `indent` blanks in. A "\n" in `text` ends a paragraph; an empty paragraph is an empty line.
std::string Filled(const std::string& lead, const std::string& text, size_t indent) {
  std::string filled;
  // The lead starts the first line and counts towards its width, as Entry's padded name does.
  std::string line = lead;
  bool lineHasWord = false;
  std::istringstream paragraphs(text);
  for (std::string paragraph; std::getline(paragraphs, paragraph);) {
    std::istringstream words(paragraph);
    for (std::string word; words >> word;) {
      // A word breaks the line only when the line already holds a word, so a word wider than 80
      // columns stands alone on a longer line. Example: a line of 75 columns plus a blank and a
      // 5-letter word makes 81, so that word starts the next line.
      if (lineHasWord && line.size() + 1 + word.size() > kHelpWidth) {
        filled += line + "\n";
        line.assign(indent, ' ');
        lineHasWord = false;
      }
      line += (lineHasWord ? " " : "") + word;
      lineHasWord = true;
    }
    // A paragraph with no words gives an empty line and drops whatever lead or indent was waiting.
    // An empty text writes nothing at all, not even the lead.
    filled += (lineHasWord ? line : std::string()) + "\n";
    // Every later paragraph starts at the indent, so the lead appears only once.
    line.assign(indent, ' ');
    lineHasWord = false;
  }
  return filled;
}

// A list entry: `name` two blanks in, its text from column `column` (or after the name when the
// name is longer), continued lines at that column.
std::string Entry(const std::string& name, const std::string& text, size_t column) {
  std::string left = "  " + name;
  // Pads to the column but keeps at least two blanks after the name. "  printers" (10) grows to 20
  // at column 20, "  --server HOST[:PORT]" (22) grows to 24, and a 30-column name grows to 32 and
  // pushes its text right.
  left.resize(std::max<size_t>(left.size() + 2, column), ' ');
  return Filled(left, text, column);
}

std::vector<std::string> Words(const std::string& name) {
  std::vector<std::string> words;
  std::istringstream in(name);
  // Splits at whitespace, so "package show" gives the two words "package" and "show".
  for (std::string word; in >> word;) words.push_back(word);
  return words;
}

std::string Synopsis(const Command& command) {
  std::string synopsis = std::string("qzutil ") + command.name;
  // A command "x" with arguments "FILE OUT" and some options gives "qzutil x FILE OUT [OPTIONS]".
  if (*command.arguments != '\0') synopsis += std::string(" ") + command.arguments;
  if (!command.options.empty()) synopsis += " [OPTIONS]";
  return synopsis;
}

std::string ProgramHelp() {
  std::string help =
      "Usage: qzutil [--server HOST[:PORT]] SUBCOMMAND [ARGUMENTS] [OPTIONS]\n"
      "       qzutil --version\n"
      "Run the ORVELLA Color Lumetra QZ service utilities from the command line.\n\n"
      "Subcommands:\n";
  for (const Command* command : Commands()) help += Entry(command->name, command->summary, 20);
  help += "\nGlobal option:\n" +
          Entry("--server HOST[:PORT]",
                "use the CUPS scheduler at HOST (or at a socket's path), as lp -h does", 24) +
          "\n" +
          Filled("",
                 "Run 'qzutil SUBCOMMAND --help' for details; the man page qzutil(1) lists the "
                 "exit statuses.",
                 0);
  return help;
}

std::string CommandHelp(const Command& command) {
  std::string help = "Usage: " + Synopsis(command) + "\n" + Filled("", command.summary, 0);
  if (*command.description != '\0') help += "\n" + Filled("", command.description, 0);
  help += "\nOptions:\n";
  for (const OptionSpec& option : command.options) {
    // '\0' means there is no short form; the four blanks line long-only options up with those
    // written "-x, ".
    const char letter = ShortLetter(option.name);
    std::string left = letter != '\0' ? std::string("-") + letter + ", " : "    ";
    left += std::string("--") + option.name;
    if (option.value != nullptr) left += std::string(" ") + option.value;
    help += Entry(left, option.help, 30);
  }
  // Listed for every command, because RunCommand answers parsed.help before the command's own
  // options matter.
  help += Entry("-h, --help", "show this help and exit", 30);
  return help;
}

// The command whose name the arguments begin with (the longest such name); `*used` words.
const Command* FindCommand(const std::vector<std::string>& arguments, size_t* used) {
  const Command* found = nullptr;
  *used = 0;
  for (const Command* command : Commands()) {
    const std::vector<std::string> words = Words(command->name);
    // A command matches when its words are the first arguments. Taking only matches longer than
    // *used keeps the longest one, so "package show a.pkg" matches with 2 words used.
    if (words.size() <= arguments.size() && words.size() > *used &&
        std::equal(words.begin(), words.end(), arguments.begin())) {
      found = command;
      *used = words.size();
    }
  }
  return found;
}

// The help of a word that begins two-word subcommands ("qzutil package --help"): each one's usage.
std::string GroupHelp(const std::string& word) {
  std::string usage;
  std::string list;
  for (const Command* command : Commands()) {
    const std::vector<std::string> words = Words(command->name);
    if (words.size() != 2 || words[0] != word) continue;
    usage += (usage.empty() ? "Usage: " : "       ") + Synopsis(*command) + "\n";
    list += Entry(command->name, command->summary, 20);
  }
  // For example, "package" lists one usage line and one entry for each two-word command that
  // begins with it, then a hint.
  return usage + "\n" + list + "\nRun 'qzutil " + word + " SUBCOMMAND --help' for details.\n";
}

// The two-word subcommands that begin with `word` ("show, expand" for "package").
std::string SecondWords(const std::string& word) {
  std::string list;
  for (const Command* command : Commands()) {
    const std::vector<std::string> words = Words(command->name);
    // With "package show" and then "package expand" in the table, "package" gives "show, expand".
    if (words.size() == 2 && words[0] == word) list += (list.empty() ? "" : ", ") + words[1];
  }
  return list;
}

// The subcommands that reach no spooler: they work on package files alone.
bool UsesSpooler(const Command& command) {
  const std::string name = command.name;
  // Only these two names are exempt; every other name, including any new one, is treated as
  // needing the spooler.
  return name != "package show" && name != "package expand";
}

// Takes the global options before the subcommand ("--server HOST[:PORT]", "--server=..."); false
// with a usage error's status in `*status`.
bool TakeGlobalOptions(std::vector<std::string>* arguments, int* status) {
  constexpr std::string_view kServer = "--server";
  // Loops so that several server options may come before the subcommand, each one passed to
  // SetSchedulerOverride in turn.
  while (!arguments->empty()) {
    const std::string& first = arguments->front();
    std::string server;
    size_t used = 1;
    if (first == kServer) {
      // "--server" as the last argument, or followed by an empty string, is a usage error.
      if (arguments->size() < 2 || (*arguments)[1].empty()) {
        *status = UsageError("", "--server needs HOST[:PORT]");
        return false;
      }
      server = (*arguments)[1];
      used = 2;
    } else if (first.rfind(std::string(kServer) + "=", 0) == 0) {
      server = first.substr(kServer.size() + 1);
      if (server.empty()) {
        *status = UsageError("", "--server needs HOST[:PORT]");
        return false;
      }
    } else {
      // The first argument of neither form ends the global options, so a --server after the
      // subcommand reaches the subcommand's own parsing.
      return true;
    }
    platform::SetSchedulerOverride(server);
    // used is 2 for "--server HOST" and 1 for "--server=HOST".
    arguments->erase(arguments->begin(), arguments->begin() + static_cast<long>(used));
  }
  return true;
}

int RunCommand(const Command& command, const std::vector<std::string>& arguments) {
  const char* const where = command.name;
  ParsedOptions parsed = ParseOptions(command, arguments);
  // --help wins over any parse error or wrong argument count and ends with success.
  if (parsed.help) {
    std::fputs(CommandHelp(command).c_str(), stdout);
    return kExitSuccess;
  }
  if (!parsed.error.empty()) return UsageError(where, parsed.error);
  std::vector<std::string>& positional = parsed.positional;
  std::map<std::string, std::vector<std::string>>& options = parsed.options;
  const auto count = static_cast<int>(positional.size());
  // With maxArguments 1 and two positional arguments, the second one, positional[1], is named in
  // the error.
  if (count < command.minArguments) return UsageError(where, "missing arguments");
  if (count > command.maxArguments) {
    return UsageError(
        where, "unexpected argument '" + TerminalHostText(positional[command.maxArguments]) + "'");
  }
  // The spooler would take auto silently; a misspelt backend must not send jobs elsewhere.
  if (const auto unknown = platform::UnknownSpoolerBackend()) {
    std::fprintf(stderr,
                 "qzutil: %s does not name a spooler backend (use embedded, cups or auto)\n",
                 unknown->c_str());
    return kExitUnknownBackend;
  }
  if (UsesSpooler(command)) {
    // The --printer values go to TakeSchedulerOf, which may change them, before reachability is
    // checked; a failure there is a usage error.
    if (const auto printers = options.find("printer"); printers != options.end()) {
      std::string message;
      if (!TakeSchedulerOf(&printers->second, &message)) return UsageError(where, message);
    }
    std::string message;
    std::string note;
    if (!SpoolerReachable(&message, &note)) {
      std::fprintf(stderr, "qzutil: %s\n", message.c_str());
      return kExitNoScheduler;
    }
    // A note is printed but does not stop the command.
    if (!note.empty()) std::fprintf(stderr, "qzutil: %s\n", note.c_str());
  }
  // The presence of --json alone chooses JSON output.
  const Output output(options.count("json") != 0);
  // parsed is not used after its positional arguments and options are moved into the Invocation.
  return command.run(Invocation(output, std::move(positional), std::move(options)));
}

}  // namespace

std::string Invocation::Value(const std::string& option) const {
  const auto found = options_.find(option);
  // The last value given wins, so "--x a --x b" gives "b". An option recorded with no values gives
  // an empty string.
  return found == options_.end() || found->second.empty() ? std::string() : found->second.back();
}

std::vector<std::string> Invocation::Values(const std::string& option) const {
  const auto found = options_.find(option);
  // All values are returned in the order they were given.
  return found == options_.end() ? std::vector<std::string>() : found->second;
}

int RunQzutil(std::vector<std::string> arguments) {
  int status = kExitSuccess;
  // Global options go first, so "--server h --help" still prints the program help.
  if (!TakeGlobalOptions(&arguments, &status)) return status;
  if (arguments.empty()) {
    // With no subcommand the help goes to stderr with a usage status; an explicit --help goes to
    // stdout with success.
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
    // When nothing matches, the first word may still begin two-word names. "package --help" prints
    // the group help, while "package" or "package foo" is a usage error that lists "show, expand".
    const std::string second = SecondWords(arguments[0]);
    const bool help = arguments.size() > 1 && (arguments[1] == "--help" || arguments[1] == "-h");
    if (!second.empty() && help) {
      std::fputs(GroupHelp(arguments[0]).c_str(), stdout);
      return kExitSuccess;
    }
    if (!second.empty()) return UsageError(arguments[0], "expected one of: " + second);
    return UsageError("", "unknown subcommand '" + TerminalHostText(arguments[0]) + "'");
  }
  // The words of the name are dropped, so "package show a.pkg --json" hands "a.pkg --json" to
  // RunCommand.
  return RunCommand(*command, std::vector<std::string>(arguments.begin() + static_cast<long>(used),
                                                       arguments.end()));
}

}  // namespace cli
