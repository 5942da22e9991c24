#include "platform/setupapi/InfParser.h"

#include <algorithm>
#include <iterator>
#include <optional>
#include <unordered_map>

#include "platform/CodePage.h"
#include "platform/ErrorCodes.h"

namespace platform {

namespace {

constexpr size_t kMaxSectionName = 255;

struct LogicalLine {
  std::string text;
  uint32_t number = 0;
};

struct RawSection {
  size_t index = 0;  // into InfData::sections
  std::vector<LogicalLine> lines;
};

// A CR that does not end a line (a CR CR LF line end, say) is a blank like space and tab.
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

bool IsLead(char c) { return IsDbcsLeadByte(static_cast<unsigned char>(c)); }

// The first of `chars` that stands as a single-byte character at or after `from`, which starts a
// character. Unlike FindFirstSingleByte it does not walk the text from its start, so that reading
// a line stays linear in its length however many "%" it holds.
size_t FindCharFrom(std::string_view text, std::string_view chars, size_t from) {
  for (size_t i = from; i < text.size(); ++i) {
    if (IsLead(text[i])) {
      ++i;
      continue;
    }
    if (chars.find(text[i]) != std::string_view::npos) return i;
  }
  return std::string_view::npos;
}

void DropTrailingBlanks(std::string* text) {
  while (!text->empty() && IsBlank(text->back())) text->pop_back();
}

std::string_view TrimBlanks(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

// Appends one physical line without its comment and trailing blanks. Returns whether a final
// "\" (a character of its own, outside quotes) joins the next line; the blanks before it go with
// it. A quote left open runs to the end of the line. Inside the brackets of a section header
// that starts the line, ";" and quotes are part of the name.
bool AppendPhysicalLine(std::string_view raw, std::string* out) {
  const bool startsLine = TrimBlanks(*out).empty();
  const size_t first = raw.find_first_not_of(" \t\r");
  bool inName = startsLine && first != std::string_view::npos && raw[first] == '[';
  bool inQuotes = false;
  size_t backslashEnd = std::string::npos;
  for (size_t i = 0; i < raw.size(); ++i) {
    const char c = raw[i];
    if (IsLead(c) && i + 1 < raw.size()) {
      out->append(raw.substr(i, 2));
      ++i;
      continue;
    }
    if (inName) {
      inName = c != ']';
    } else if (!inQuotes && c == ';') {
      break;
    } else if (c == '"') {
      inQuotes = !inQuotes;
    }
    out->push_back(c);
    if (c == '\\') backslashEnd = out->size();
  }
  DropTrailingBlanks(out);
  if (inQuotes || backslashEnd != out->size()) return false;
  out->pop_back();
  DropTrailingBlanks(out);
  return true;
}

// Splits the text into logical lines, dropping blank ones.
std::vector<LogicalLine> SplitLines(std::string_view text) {
  std::vector<LogicalLine> lines;
  uint32_t number = 0;
  size_t pos = 0;
  LogicalLine current;
  bool continuing = false;
  while (pos < text.size()) {
    size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    std::string_view raw = text.substr(pos, end - pos);
    if (!raw.empty() && raw.back() == '\r') raw.remove_suffix(1);
    pos = end + 1;
    ++number;
    if (!continuing) current.number = number;
    continuing = AppendPhysicalLine(raw, &current.text);
    if (continuing) continue;
    if (!TrimBlanks(current.text).empty()) lines.push_back(std::move(current));
    current = LogicalLine();
  }
  if (!TrimBlanks(current.text).empty()) lines.push_back(std::move(current));
  return lines;
}

// The name of a section header line, or false with the fault.
bool SectionName(std::string_view line, uint32_t number, std::string* name, InfParseError* fault) {
  const size_t close = FindFirstSingleByte(line, "]", 1);
  if (close == std::string_view::npos) {
    *fault = {kErrorBadSectionNameLine, number};
    return false;
  }
  const std::string_view text = TrimBlanks(line.substr(1, close - 1));
  if (text.size() > kMaxSectionName) {
    *fault = {kErrorSectionNameTooLong, number};
    return false;
  }
  *name = std::string(text);
  return true;
}

bool IsStringsHeader(std::string_view line) {
  std::string name;
  InfParseError ignored;
  return line.front() == '[' && SectionName(line, 0, &name, &ignored) &&
         EqualsNoCase(name, "Strings");
}

// Gathers the lines of each section; a section named twice continues the first. Lines before
// the first section refuse the file, unless it has a [Strings] section anywhere: then they are
// passed over.
bool GroupSections(const std::vector<LogicalLine>& lines, InfData* data,
                   std::vector<RawSection>* sections, InfParseError* fault) {
  std::unordered_map<std::string, size_t> byName;
  RawSection* current = nullptr;
  std::optional<bool> hasStrings;
  for (const LogicalLine& line : lines) {
    const std::string_view text = TrimBlanks(line.text);
    if (text.front() != '[') {
      if (current != nullptr) {
        current->lines.push_back({std::string(text), line.number});
        continue;
      }
      if (!hasStrings) {
        hasStrings = std::any_of(lines.begin(), lines.end(), [](const LogicalLine& other) {
          return IsStringsHeader(TrimBlanks(other.text));
        });
      }
      if (*hasStrings) continue;
      *fault = {kErrorExpectedSectionName, line.number};
      return false;
    }
    std::string name;
    if (!SectionName(text, line.number, &name, fault)) return false;
    auto [found, added] = byName.try_emplace(FoldCase(name), sections->size());
    if (added) {
      sections->push_back({data->sections.size(), {}});
      data->sections.push_back({std::move(name), {}});
    }
    current = &(*sections)[found->second];
  }
  return true;
}

using StringTable = std::unordered_map<std::string, std::string>;

// Splits one logical line into its key and values; `strings` (nullptr: none) replaces %name%.
class LineTokenizer {
 public:
  explicit LineTokenizer(const StringTable* strings) : strings_(strings) {}

  InfLine Tokenize(std::string_view text, uint32_t number) {
    line_ = InfLine();
    line_.lineNumber = number;
    field_.clear();
    keep_ = 0;
    touched_ = false;
    inQuotes_ = false;
    bool sawComma = false;
    for (size_t i = 0; i < text.size();) {
      const char c = text[i];
      if (inQuotes_) {
        i = QuotedChar(text, i);
      } else if (c == '"') {
        inQuotes_ = true;
        Touch();
        ++i;
      } else if (c == ',') {
        FinishValue();
        sawComma = true;
        ++i;
      } else if (c == '=' && !line_.hasKey && !sawComma) {
        field_.resize(keep_);
        line_.key = std::move(field_);
        line_.hasKey = true;
        Restart();
        ++i;
      } else if (IsBlank(c)) {
        if (touched_) field_.push_back(c);
        ++i;
      } else {
        i = PlainChar(text, i);
      }
    }
    if (!line_.hasKey || sawComma || touched_) FinishValue();
    if (!line_.hasKey && line_.values.size() == 1) line_.key = line_.values.front();
    return std::move(line_);
  }

 private:
  void Touch() {
    touched_ = true;
    keep_ = field_.size();
  }
  void Restart() {
    field_.clear();
    keep_ = 0;
    touched_ = false;
  }
  void FinishValue() {
    field_.resize(keep_);
    line_.values.push_back(std::move(field_));
    Restart();
  }

  size_t QuotedChar(std::string_view text, size_t i) {
    if (text[i] != '"') return PlainChar(text, i);
    if (i + 1 < text.size() && text[i + 1] == '"') {
      field_.push_back('"');
      Touch();
      return i + 2;
    }
    inQuotes_ = false;
    Touch();
    return i + 1;
  }

  size_t PlainChar(std::string_view text, size_t i) {
    if (text[i] == '%' && strings_ != nullptr) return Substitute(text, i);
    const size_t width = (IsLead(text[i]) && i + 1 < text.size()) ? 2 : 1;
    field_.append(text.substr(i, width));
    Touch();
    return i + width;
  }

  // "%name%" from the string table, its name looked up without the quotes written in it; "%%"
  // as "%"; anything else stays as written.
  size_t Substitute(std::string_view text, size_t i) {
    if (const size_t close = SubstituteQuotedName(text, i); close != std::string_view::npos) {
      return close + 1;
    }
    const size_t close = FindCharFrom(text, "%\",=", i + 1);
    if (close == std::string_view::npos || text[close] != '%') {
      field_.push_back('%');
      Touch();
      return i + 1;
    }
    const std::string_view name = text.substr(i + 1, close - i - 1);
    if (name.empty()) {
      field_.push_back('%');
    } else if (auto found = strings_->find(FoldCase(name)); found != strings_->end()) {
      field_ += found->second;
    } else {
      field_.append(text.substr(i, close - i + 1));
    }
    Touch();
    return close + 1;
  }

  // A name with quotes in it ("%\"Name\"%") that the table knows: its value is taken and the
  // closing "%" returned; npos for any other text.
  size_t SubstituteQuotedName(std::string_view text, size_t i) {
    const size_t close = FindCharFrom(text, "%,=", i + 1);
    if (close == std::string_view::npos || text[close] != '%') return std::string_view::npos;
    const std::string_view written = text.substr(i + 1, close - i - 1);
    const size_t quotes = static_cast<size_t>(std::count(written.begin(), written.end(), '"'));
    if (quotes == 0) return std::string_view::npos;
    std::string name;
    std::remove_copy(written.begin(), written.end(), std::back_inserter(name), '"');
    const auto found = strings_->find(FoldCase(name));
    if (found == strings_->end()) return std::string_view::npos;
    field_ += found->second;
    Touch();
    if (quotes % 2 != 0) inQuotes_ = !inQuotes_;  // as the quotes written would have left it
    return close;
  }

  const StringTable* strings_;
  InfLine line_;
  std::string field_;
  size_t keep_ = 0;  // length of field_ without its trailing blanks
  bool touched_ = false;
  bool inQuotes_ = false;
};

// The [Strings] table; its own lines are read without substitution.
StringTable ReadStrings(const InfData& data, std::vector<RawSection>& sections) {
  StringTable strings;
  LineTokenizer tokenizer(nullptr);
  for (RawSection& section : sections) {
    if (!EqualsNoCase(data.sections[section.index].name, "Strings")) continue;
    for (const LogicalLine& raw : section.lines) {
      InfLine line = tokenizer.Tokenize(raw.text, raw.number);
      if (line.hasKey) strings.try_emplace(FoldCase(line.key), JoinValues(line.values));
    }
  }
  return strings;
}

}  // namespace

const InfSection* InfData::FindSection(std::string_view name) const {
  for (const InfSection& section : sections) {
    if (EqualsNoCase(section.name, name)) return &section;
  }
  return nullptr;
}

bool ParseInf(std::string_view text, InfData* data, InfParseError* fault) {
  *data = InfData();
  // A 0x1A byte ends the file, wherever it stands (never a trail byte in code page 932).
  text = text.substr(0, text.find('\x1A'));
  const std::vector<LogicalLine> lines = SplitLines(text);
  std::vector<RawSection> sections;
  if (!GroupSections(lines, data, &sections, fault)) return false;
  const StringTable strings = ReadStrings(*data, sections);
  for (RawSection& section : sections) {
    InfSection& target = data->sections[section.index];
    const bool isStrings = EqualsNoCase(target.name, "Strings");
    LineTokenizer tokenizer(isStrings ? nullptr : &strings);
    target.lines.reserve(section.lines.size());
    for (const LogicalLine& raw : section.lines) {
      target.lines.push_back(tokenizer.Tokenize(raw.text, raw.number));
    }
  }
  return true;
}

bool IsWin4Style(const InfData& data) {
  const InfSection* version = data.FindSection("Version");
  if (version == nullptr) return false;
  for (const InfLine& line : version->lines) {
    if (!line.hasKey || !EqualsNoCase(line.key, "Signature")) continue;
    if (line.values.empty()) return false;
    const std::string& signature = line.values.front();
    return EqualsNoCase(signature, "$Windows NT$") || EqualsNoCase(signature, "$Windows 95$") ||
           EqualsNoCase(signature, "$Chicago$");
  }
  return false;
}

std::string JoinValues(const std::vector<std::string>& values) {
  std::string joined;
  for (size_t i = 0; i < values.size(); ++i) {
    if (i != 0) joined += ',';
    joined += values[i];
  }
  return joined;
}

}  // namespace platform
