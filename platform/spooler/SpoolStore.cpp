/*
 * Keeps spooler data as INI-like text under spool/ of the root and turns it into records of
 * ordered key/value pairs. ParseStore opens a record at each [section] line and adds key=value
 * lines to the latest record, decoding %XX escapes. FormatStore writes the reverse with CRLF
 * endings and a blank line after each record. EditStore runs an edit on the parsed records inside
 * RewriteFile and replaces the content only when the edit returns true.
 */
#include "platform/spooler/SpoolStore.h"

#include <algorithm>
#include <cstdlib>

#include "platform/CodePage.h"
#include "platform/StoredFile.h"
#include "platform/SystemRoot.h"

namespace platform {

namespace {

constexpr char kHexDigits[] = "0123456789ABCDEF";

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// Files with CRLF endings and files with LF endings parse alike.
std::string_view StripCr(std::string_view line) {
  return !line.empty() && line.back() == '\r' ? line.substr(0, line.size() - 1) : line;
}

std::string StorePath(const char* file) { return RootPath(std::string("spool/") + file); }

}  // namespace

// Keys match without regard to case and the first match wins; a missing key reads the same as a
// key set to empty.
std::string StoreRecord::Get(std::string_view key) const {
  for (const auto& [name, value] : values) {
    if (EqualsNoCase(name, key)) return value;
  }
  return {};
}

// The first key matching without regard to case has its value replaced and keeps its stored
// spelling and position; otherwise the pair is appended.
void StoreRecord::Set(const std::string& key, const std::string& value) {
  for (auto& [name, old] : values) {
    if (EqualsNoCase(name, key)) {
      old = value;
      return;
    }
  }
  values.emplace_back(key, value);
}

std::string EncodeStoreValue(std::string_view value) {
  std::string out;
  out.reserve(value.size());
  for (const char c : value) {
    const auto byte = static_cast<unsigned char>(c);
    // Control bytes, DEL and '%' become %XX in uppercase hex, so a value can never break a line or
    // look like an escape: "a%b\n" becomes "a%25b%0A". Bytes from 0x80 up pass through unchanged.
    if (byte < 0x20 || byte == 0x7F || c == '%') {
      out += '%';
      out += kHexDigits[byte >> 4];
      out += kHexDigits[byte & 0xF];
    } else {
      out += c;
    }
  }
  return out;
}

std::string DecodeStoreValue(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    // A '%' that is not followed by two hex digits is kept as is.
    if (text[i] == '%' && i + 2 < text.size() && HexValue(text[i + 1]) >= 0 &&
        HexValue(text[i + 2]) >= 0) {
      out += static_cast<char>(HexValue(text[i + 1]) * 16 + HexValue(text[i + 2]));
      i += 2;
    } else {
      out += text[i];
    }
  }
  return out;
}

StoreRecords ParseStore(const std::string& content) {
  StoreRecords records;
  size_t start = 0;
  while (start < content.size()) {
    size_t end = content.find('\n', start);
    if (end == std::string::npos) end = content.size();
    const std::string_view line = StripCr(std::string_view(content).substr(start, end - start));
    start = end + 1;
    // A bracketed line opens a record, even "[]" with an empty name.
    if (line.size() >= 2 && line.front() == '[' && line.back() == ']') {
      records.push_back({std::string(line.substr(1, line.size() - 2)), {}});
      continue;
    }
    const size_t equals = line.find('=');
    // Lines before the first section and lines without '=' are dropped; the key ends at the first
    // '=' and keeps any spaces.
    if (records.empty() || equals == std::string_view::npos) continue;
    records.back().values.emplace_back(std::string(line.substr(0, equals)),
                                       DecodeStoreValue(line.substr(equals + 1)));
  }
  return records;
}

std::string FormatStore(const StoreRecords& records) {
  std::string content;
  for (const StoreRecord& record : records) {
    content += "[" + record.section + "]\r\n";
    for (const auto& [key, value] : record.values) {
      content += key + "=" + EncodeStoreValue(value) + "\r\n";
    }
    content += "\r\n";
  }
  return content;
}

StoreRecords ReadStore(const char* file) {
  std::string content;
  // The read's result is not checked; whatever content holds afterwards is parsed.
  ReadWholeFile(StorePath(file), &content);
  return ParseStore(content);
}

bool EditStore(const char* file, const std::function<bool(StoreRecords&)>& edit) {
  bool edited = false;
  const bool written = RewriteFile(StorePath(file), [&](std::string& content) {
    StoreRecords records = ParseStore(content);
    edited = edit(records);
    if (edited) content = FormatStore(records);
    return edited;
  });
  // The result is true only when the edit asked for a write and RewriteFile reported success.
  return written && edited;
}

// Returns the number after the highest numeric suffix among sections with this prefix (matched
// without regard to case). For prefix "Printer", sections Printer1 and printer7 give Printer8,
// none gives Printer1, and a non-numeric suffix counts as 0.
std::string NewSectionName(const StoreRecords& records, std::string_view prefix) {
  unsigned long highest = 0;
  for (const StoreRecord& record : records) {
    if (record.section.size() <= prefix.size() ||
        !EqualsNoCase(record.section.substr(0, prefix.size()), prefix)) {
      continue;
    }
    highest = std::max(highest, std::strtoul(record.section.c_str() + prefix.size(), nullptr, 10));
  }
  return std::string(prefix) + std::to_string(highest + 1);
}

std::string ToHex(const std::vector<uint8_t>& bytes) {
  std::string text;
  text.reserve(bytes.size() * 2);
  for (const uint8_t byte : bytes) {
    text += kHexDigits[byte >> 4];
    text += kHexDigits[byte & 0xF];
  }
  return text;
}

std::vector<uint8_t> FromHex(std::string_view text) {
  std::vector<uint8_t> bytes;
  bytes.reserve(text.size() / 2);
  // Decoding stops at the first pair that is not hex, and an odd last digit is dropped.
  for (size_t i = 0; i + 1 < text.size(); i += 2) {
    const int high = HexValue(text[i]);
    const int low = HexValue(text[i + 1]);
    if (high < 0 || low < 0) break;
    bytes.push_back(static_cast<uint8_t>(high * 16 + low));
  }
  return bytes;
}

}  // namespace platform
