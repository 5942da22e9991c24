/*
 * Reads and writes profile files of sections and key lines. Each call reads the whole file, splits
 * it into lines without CR, and finds the first section and key whose names match without regard
 * to case. Lists are cut to what a double-zero-terminated buffer of the given size holds. A write
 * edits the text before the end-of-file mark inside RewriteFile and joins the lines back with
 * CRLF. A bare file name is resolved in the Windows directory.
 */
#include "platform/Profile.h"

#include <algorithm>
#include <string_view>

#include "platform/CodePage.h"
#include "platform/ErrorCodes.h"
#include "platform/LastError.h"
#include "platform/StoredFile.h"
#include "platform/System.h"
#include "platform/SystemRoot.h"

namespace platform {

namespace {

constexpr char kEndOfFileMark = 0x1A;

std::string_view Trim(std::string_view text) {
  const size_t first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  const size_t last = text.find_last_not_of(" \t");
  // "  a b \t" gives "a b".
  return text.substr(first, last - first + 1);
}

std::vector<std::string> SplitLines(const std::string& content) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < content.size()) {
    size_t end = content.find('\n', start);
    if (end == std::string::npos) end = content.size();
    size_t stop = end;
    // LF and CRLF both end a line, so "a\r\nb" gives {"a", "b"}; a trailing newline adds no empty
    // line.
    if (stop > start && content[stop - 1] == '\r') --stop;
    lines.emplace_back(content, start, stop - start);
    start = end + 1;
  }
  return lines;
}

std::string JoinLines(const std::vector<std::string>& lines) {
  std::string content;
  for (const std::string& line : lines) {
    content += line;
    // Every line, the last included, is written back with CRLF, whatever the file used before.
    content += "\r\n";
  }
  return content;
}

// The section a header line opens, or nothing for any other line.
std::optional<std::string_view> SectionOf(std::string_view line) {
  line = Trim(line);
  if (line.empty() || line[0] != '[') return std::nullopt;
  const size_t close = line.find(']');
  // "[Sec]x" gives "Sec"; without "]" the rest of the line is the name, so "[Sec" gives "Sec".
  return Trim(line.substr(1, close == std::string_view::npos ? std::string_view::npos : close - 1));
}

struct KeyLine {
  std::string_view key;
  std::string_view value;
};

// A line holds a key when it has "=" and is no comment.
std::optional<KeyLine> KeyOf(std::string_view line) {
  const std::string_view trimmed = Trim(line);
  // A ";" comment is never a key, even when it holds "=".
  if (trimmed.empty() || trimmed[0] == ';') return std::nullopt;
  const size_t equals = trimmed.find('=');
  if (equals == std::string_view::npos) return std::nullopt;
  // Only the first "=" splits the line: "a=b=c" has key "a" and value "b=c".
  return KeyLine{Trim(trimmed.substr(0, equals)), Trim(trimmed.substr(equals + 1))};
}

struct SectionSpan {
  size_t header;  // index of the header line
  size_t end;     // one past its last line
};

std::optional<SectionSpan> FindSection(const std::vector<std::string>& lines,
                                       std::string_view section) {
  for (size_t i = 0; i < lines.size(); ++i) {
    const auto name = SectionOf(lines[i]);
    // The first matching header wins, so reads and edits ignore a later section of the same name.
    if (!name || !EqualsNoCase(*name, section)) continue;
    size_t end = i + 1;
    while (end < lines.size() && !SectionOf(lines[end])) ++end;
    return SectionSpan{i, end};
  }
  return std::nullopt;
}

std::optional<size_t> FindKey(const std::vector<std::string>& lines, const SectionSpan& span,
                              std::string_view key) {
  for (size_t i = span.header + 1; i < span.end; ++i) {
    const auto line = KeyOf(lines[i]);
    if (line && EqualsNoCase(line->key, key)) return i;
  }
  return std::nullopt;
}

std::vector<std::string> ReadLines(const std::string& file) {
  std::string content;
  // The result of ReadTextFile is not checked; the lines come from whatever `content` holds
  // afterwards.
  ReadTextFile(ProfileHostPath(file), &content);
  return SplitLines(content);
}

std::string_view DropQuotes(std::string_view value) {
  // Only one pair of quotes around the whole value goes: "\"x\"" gives x, and a lone quote stays.
  if (value.size() >= 2 && value.front() == '"' && value.back() == '"') {
    return value.substr(1, value.size() - 2);
  }
  return value;
}

// Keeps what a double-zero-terminated buffer of `size` bytes holds: whole strings while they
// fit, then the start of the next one.
std::vector<std::string> FitList(std::vector<std::string> items, uint32_t size) {
  std::vector<std::string> kept;
  // A buffer of 0 or 1 bytes has room only for the terminating zeros.
  if (size < 2) return kept;
  size_t room = size - 1;  // the final zero
  for (std::string& item : items) {
    if (item.size() + 1 <= room) {
      room -= item.size() + 1;
      kept.push_back(std::move(item));
      continue;
    }
    // With size 10 and items "abc" and "defgh": room starts at 9, "abc" leaves 5, and "defgh"
    // needs 6, so "defg" is kept and the list stops.
    if (room > 1) kept.push_back(item.substr(0, room - 1));
    break;
  }
  return kept;
}

bool HasLineBreak(std::string_view text) { return text.find_first_of("\r\n") != text.npos; }

// Applies one write to the lines; false when nothing changes.
bool EditLines(std::vector<std::string>& lines, const std::string& section,
               const std::optional<std::string>& key, const std::optional<std::string>& value) {
  const auto span = FindSection(lines, section);
  if (!key) {
    if (!span) return false;
    // No key means the whole section goes, header included.
    lines.erase(lines.begin() + static_cast<ptrdiff_t>(span->header),
                lines.begin() + static_cast<ptrdiff_t>(span->end));
    return true;
  }
  if (!value) {
    if (!span) return false;
    const auto at = FindKey(lines, *span, *key);
    if (!at) return false;
    lines.erase(lines.begin() + static_cast<ptrdiff_t>(*at));
    return true;
  }
  const std::string line = *key + "=" + *value;
  if (!span) {
    // A missing section is added at the end of the file.
    lines.push_back("[" + section + "]");
    lines.push_back(line);
    return true;
  }
  if (const auto at = FindKey(lines, *span, *key)) {
    lines[*at] = line;
    return true;
  }
  size_t insertAt = span->end;  // after the section's last non-blank line
  while (insertAt > span->header + 1 && Trim(lines[insertAt - 1]).empty()) --insertAt;
  lines.insert(lines.begin() + static_cast<ptrdiff_t>(insertAt), line);
  return true;
}

}  // namespace

std::string ProfileHostPath(const std::string& file) {
  // A name with a folder is taken as given; HostPath turns the result into a host path.
  if (HasFolder(file)) return HostPath(file);
  return HostPath(system().GetWindowsDirectory() + "\\" + file);
}

std::string FileProfile::GetString(const std::string& section, const std::string& key,
                                   const std::string& defaultValue, uint32_t size,
                                   const std::string& file) {
  // Size 0 gives nothing, even with a default; otherwise the value is cut to size - 1 bytes, so
  // size 4 with "abcdef" gives "abc".
  if (size == 0) return {};
  const std::vector<std::string> lines = ReadLines(file);
  std::string_view value = defaultValue;
  if (const auto span = FindSection(lines, section)) {
    // KeyOf succeeds here because FindKey already matched this line.
    if (const auto at = FindKey(lines, *span, key)) value = DropQuotes(KeyOf(lines[*at])->value);
  }
  return std::string(value.substr(0, size - 1));
}

std::vector<std::string> FileProfile::GetKeyNames(const std::string& section, uint32_t size,
                                                  const std::string& file) {
  const std::vector<std::string> lines = ReadLines(file);
  std::vector<std::string> keys;
  if (const auto span = FindSection(lines, section)) {
    for (size_t i = span->header + 1; i < span->end; ++i) {
      if (const auto line = KeyOf(lines[i])) keys.emplace_back(line->key);
    }
  }
  return FitList(std::move(keys), size);
}

std::vector<std::string> FileProfile::GetSectionNames(uint32_t size, const std::string& file) {
  std::vector<std::string> names;
  for (const std::string& line : ReadLines(file)) {
    if (const auto name = SectionOf(line)) names.emplace_back(*name);
  }
  return FitList(std::move(names), size);
}

std::vector<std::string> FileProfile::GetSection(const std::string& section, uint32_t size,
                                                 const std::string& file) {
  const std::vector<std::string> lines = ReadLines(file);
  std::vector<std::string> raw;
  if (const auto span = FindSection(lines, section)) {
    for (size_t i = span->header + 1; i < span->end; ++i) {
      if (const auto line = KeyOf(lines[i])) {
        raw.push_back(std::string(line->key) + "=" + std::string(line->value));
      } else if (const std::string_view text = Trim(lines[i]); !text.empty()) {
        raw.emplace_back(text);
      }
    }
  }
  return FitList(std::move(raw), size);
}

bool FileProfile::WriteString(const std::string& section, const std::optional<std::string>& key,
                              const std::optional<std::string>& value, const std::string& file) {
  // A line break would let a value add lines of its own to the file.
  if (HasLineBreak(section) || (key && HasLineBreak(*key)) || (value && HasLineBreak(*value))) {
    return Fail(kErrorInvalidParameter);
  }
  return RewriteFile(ProfileHostPath(file), [&](std::string& content) {
    // Readers stop at the end-of-file mark, so the text before it is what is edited; the bytes
    // from the mark on are kept as they are.
    const size_t mark = std::min(content.find(kEndOfFileMark), content.size());
    std::vector<std::string> lines = SplitLines(content.substr(0, mark));
    // When EditLines changes nothing, the lambda passes false to RewriteFile.
    if (!EditLines(lines, section, key, value)) return false;
    content = JoinLines(lines) + content.substr(mark);
    return true;
  });
}

ServiceSlot<Profile>& ProfileSlot() {
  // Both statics are made on the first call; the slot starts out pointing at the FileProfile,
  // which lives as long as the slot does.
  static FileProfile production;
  static ServiceSlot<Profile> slot(production);
  return slot;
}

}  // namespace platform
