/*
 * Serializes a JsonValue tree as UTF-8 JSON text. Write recurses through arrays and objects, and
 * its depth chooses between indented lines and a single line. WriteString converts each string
 * from code page 932 or host bytes, escaping it and writing U+FFFD for bytes that do not convert.
 * That loss is passed up through Write's result to the enclosing object, which then adds the
 * member's Hex sibling with the raw bytes.
 */
#include "cli/Json.h"

#include <cstdio>
#include <string_view>

#include "cli/TerminalText.h"

namespace cli {
namespace {

void AppendEscaped(std::string_view utf8, std::string* out) {
  for (const char c : utf8) {
    switch (c) {
      case '"':
        *out += "\\\"";
        break;
      case '\\':
        *out += "\\\\";
        break;
      case '\n':
        *out += "\\n";
        break;
      case '\r':
        *out += "\\r";
        break;
      case '\t':
        *out += "\\t";
        break;
      default:
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) {
          char escape[8];
          std::snprintf(escape, sizeof escape, "\\u%04x", static_cast<unsigned char>(c));
          *out += escape;
        } else {
          out->push_back(c);
        }
    }
  }
}

// Every string stays valid Unicode, so a strict parser takes it; the bytes go to the sibling.
constexpr std::string_view kReplacement = "\uFFFD";

std::string HexOf(std::string_view bytes) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string hex;
  for (const char c : bytes) {
    // The high nibble comes first, so byte 0xAB gives "ab".
    hex.push_back(kDigits[static_cast<unsigned char>(c) >> 4]);
    hex.push_back(kDigits[static_cast<unsigned char>(c) & 0x0F]);
  }
  return hex;
}

// A new line indented for `depth`; nothing when the value is written on one line (depth < 0).
void Indent(int depth, std::string* out) {
  // For depth 2 this writes a line feed and four blanks.
  if (depth < 0) return;
  out->push_back('\n');
  out->append(static_cast<size_t>(depth) * 2, ' ');
}

// A negative depth stays negative, so a one-line value stays on one line all the way down.
int Inner(int depth) { return depth < 0 ? depth : depth + 1; }

}  // namespace

JsonValue JsonValue::Object() {
  JsonValue value;
  value.kind_ = Kind::kObject;
  return value;
}

JsonValue JsonValue::Array() {
  JsonValue value;
  value.kind_ = Kind::kArray;
  return value;
}

JsonValue JsonValue::Cp932(std::string text) {
  JsonValue value;
  value.kind_ = Kind::kCp932;
  value.text_ = std::move(text);
  return value;
}

JsonValue JsonValue::Host(std::string bytes) {
  JsonValue value;
  value.kind_ = Kind::kHost;
  value.text_ = std::move(bytes);
  return value;
}

JsonValue JsonValue::Number(int64_t number) {
  JsonValue value;
  value.kind_ = Kind::kNumber;
  value.number_ = number;
  return value;
}

JsonValue JsonValue::Bool(bool flag) {
  JsonValue value;
  value.kind_ = Kind::kBool;
  value.bool_ = flag;
  return value;
}

JsonValue& JsonValue::Set(const std::string& key, JsonValue value) {
  // Set and Push both append, so members keep their insertion order and a repeated key is written
  // twice.
  members_.emplace_back(key, std::move(value));
  return *this;
}

JsonValue& JsonValue::Push(JsonValue value) {
  members_.emplace_back(std::string(), std::move(value));
  return *this;
}

std::string JsonValue::Serialize() const {
  std::string out;
  Write(&out, 0);
  return out;
}

std::string JsonValue::SerializeLine() const {
  std::string out;
  Write(&out, -1);
  return out;
}

bool JsonValue::WriteString(std::string* out) const {
  bool lossy = false;
  const auto text = [out](std::string_view piece) { AppendEscaped(piece, out); };
  // Each byte that does not convert is written as U+FFFD and marks the string lossy, which the
  // caller turns into a Hex sibling.
  const auto byte = [out, &lossy](unsigned char) {
    *out += kReplacement;
    lossy = true;
  };
  out->push_back('"');
  if (kind_ == Kind::kCp932) {
    ForEachCp932Piece(text_, text, byte);
  } else {
    ForEachUtf8Piece(text_, text, byte);
  }
  out->push_back('"');
  return lossy;
}

bool JsonValue::Write(std::string* out, int depth) const {
  switch (kind_) {
    case Kind::kNull:
      *out += "null";
      return false;
    case Kind::kBool:
      *out += bool_ ? "true" : "false";
      return false;
    case Kind::kNumber:
      *out += std::to_string(number_);
      return false;
    case Kind::kCp932:
    case Kind::kHost:
      return WriteString(out);
    case Kind::kArray:
    case Kind::kObject:
      break;
  }
  const bool object = kind_ == Kind::kObject;
  // An empty container is written as {} or [] with no line break inside it.
  if (members_.empty()) {
    *out += object ? "{}" : "[]";
    return false;
  }
  out->push_back(object ? '{' : '[');
  for (size_t i = 0; i < members_.size(); ++i) {
    if (i != 0) out->push_back(',');
    Indent(Inner(depth), out);
    if (object) {
      out->push_back('"');
      AppendEscaped(members_[i].first, out);
      *out += "\": ";
    }
    const JsonValue& value = members_[i].second;
    // Only a member of an object gets a Hex sibling; a lossy string inside an array keeps just its
    // U+FFFD.
    if (value.Write(out, Inner(depth)) && object) {
      out->push_back(',');
      Indent(Inner(depth), out);
      *out += "\"" + members_[i].first + "Hex\": \"" + HexOf(value.text_) + "\"";
    }
  }
  // The closing bracket sits at the container's own depth, one level left of its members.
  Indent(depth, out);
  out->push_back(object ? '}' : ']');
  // A container reports no loss, so a lossy string nested deeper never adds a Hex member to an
  // outer object.
  return false;
}

}  // namespace cli
