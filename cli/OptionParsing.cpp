#include "cli/OptionParsing.h"

#include <getopt.h>

#include <cstring>
#include <utility>

#include "cli/TerminalText.h"

namespace cli {
namespace {

struct Letter {
  const char* longName;
  char letter;
};

// The suite's letters; the help of each subcommand shows them.
constexpr Letter kLetters[] = {
    {"json", 'j'},      {"printer", 'p'},     {"force", 'f'},       {"dry-run", 'o'},
    {"package", 'P'},   {"init-memory", 'i'}, {"keep-memory", 'k'}, {"library", 'L'},
    {"bare", 'b'},      {"x", 'x'},           {"y", 'y'},           {"current-x", 'X'},
    {"current-y", 'Y'}, {"queue", 'q'},       {"device-uri", 'u'},  {"no-default", 'n'},
};

// getopt_long's value of an option without a letter: past every character.
constexpr int kFirstLongOnly = 256;
constexpr int kHelp = 'h';

// "--name" of "--name=VALUE".
std::string LongWritten(const char* argument) {
  const char* equals = std::strchr(argument, '=');
  return equals != nullptr ? std::string(argument, equals) : std::string(argument);
}

class Parser {
 public:
  Parser(const Command& command, const std::vector<std::string>& arguments)
      : command_(command), words_(arguments) {
    words_.insert(words_.begin(), std::string("qzutil ") + command.name);
    for (std::string& word : words_) argv_.push_back(word.data());
    argv_.push_back(nullptr);
    for (size_t i = 0; i < command.options.size(); ++i) {
      const OptionSpec& option = command.options[i];
      const char letter = ShortLetter(option.name);
      const int value = letter != '\0' ? letter : kFirstLongOnly + static_cast<int>(i);
      const int hasArgument = option.value != nullptr ? required_argument : no_argument;
      longOptions_.push_back({option.name, hasArgument, nullptr, value});
      if (letter != '\0') shortOptions_ += std::string(1, letter) + (hasArgument ? ":" : "");
    }
    longOptions_.push_back({"help", no_argument, nullptr, kHelp});
    longOptions_.push_back({nullptr, 0, nullptr, 0});
  }

  ParsedOptions Run() {
    ParsedOptions parsed;
    optind = 0;  // a fresh scan (glibc)
    opterr = 0;  // the errors are said here, in the suite's words
    const int argc = static_cast<int>(words_.size());
    for (int value; (value = getopt_long(argc, argv_.data(), shortOptions_.c_str(),
                                         longOptions_.data(), nullptr)) != -1;) {
      if (value == kHelp) {
        parsed.help = true;
        return parsed;
      }
      if (value == '?' || value == ':') {
        parsed.error = Complaint(value);
        return parsed;
      }
      const OptionSpec& option = OptionOf(value);
      if (parsed.options.count(option.name) != 0 && !option.repeatable) {
        parsed.error = std::string("the option '--") + option.name + "' is given twice";
        return parsed;
      }
      parsed.options[option.name].push_back(optarg != nullptr ? optarg : "");
    }
    for (int i = optind; i < argc; ++i) parsed.positional.push_back(argv_[i]);
    return parsed;
  }

 private:
  const OptionSpec& OptionOf(int value) const {
    if (value >= kFirstLongOnly)
      return command_.options[static_cast<size_t>(value - kFirstLongOnly)];
    for (const OptionSpec& option : command_.options) {
      if (ShortLetter(option.name) == value) return option;
    }
    return command_.options.front();  // getopt_long returns only the values given to it
  }

  // What getopt_long refused, in the suite's words. It leaves the option's value in optopt (0 for
  // an unknown long option); a long option is the last word it took, a short one may sit inside
  // a bundle ("-jq").
  std::string Complaint(int value) const {
    const char* last = argv_[optind - 1];
    const bool longForm = std::strncmp(last, "--", 2) == 0 &&
                          (optopt == 0 || optopt >= kFirstLongOnly || LongHasLetter(last, optopt));
    // What the person typed is shown escaped, as every word of the command line is.
    const std::string written = TerminalHostText(
        longForm ? LongWritten(last) : std::string("-") + static_cast<char>(optopt));
    if (value == ':') return "the option '" + written + "' needs a value";
    if (longForm && optopt != 0) return "the option '" + written + "' takes no value";
    return "unknown option '" + written + "'";
  }

  // Whether the long option written in `argument` (perhaps shortened) has the letter `letter`.
  bool LongHasLetter(const char* argument, int letter) const {
    const std::string typed = LongWritten(argument).substr(2);
    for (const OptionSpec& option : command_.options) {
      if (std::string(option.name).rfind(typed, 0) == 0 && ShortLetter(option.name) == letter) {
        return true;
      }
    }
    return false;
  }

  const Command& command_;
  std::vector<std::string> words_;
  std::vector<char*> argv_;
  std::vector<option> longOptions_;
  std::string shortOptions_ = ":h";  // ':' first: a missing value is told from an unknown option
};

}  // namespace

char ShortLetter(const std::string& longName) {
  for (const Letter& letter : kLetters) {
    if (longName == letter.longName) return letter.letter;
  }
  return '\0';
}

ParsedOptions ParseOptions(const Command& command, const std::vector<std::string>& arguments) {
  return Parser(command, arguments).Run();
}

}  // namespace cli
