// The JSON that qzutil prints with --json: a small value tree written as UTF-8.
//
// Strings remember where their bytes come from: code page 932 text of the system, or host bytes
// (paths, taken as UTF-8). Every string written is valid Unicode: a byte that does not convert
// becomes U+FFFD. Such a string, when it is an object's member "key", is followed by the member
// "keyHex" holding its bytes as lowercase hex, so nothing is lost; a string that converts whole
// has no sibling (a U+FFFD without one is a character of the text itself).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace cli {

class JsonValue {
 public:
  // null
  JsonValue() = default;
  static JsonValue Object();
  static JsonValue Array();
  static JsonValue Cp932(std::string text);
  static JsonValue Host(std::string bytes);
  static JsonValue Number(int64_t number);
  static JsonValue Bool(bool value);

  // On an object: adds a member (keys are ASCII). Returns the object.
  JsonValue& Set(const std::string& key, JsonValue value);
  // On an array: appends an item.
  JsonValue& Push(JsonValue value);

  // The value as JSON text, indented by two blanks per level, ending without a line feed.
  std::string Serialize() const;
  // The value as JSON text on one line, without a line feed (a line of a JSON lines stream).
  std::string SerializeLine() const;

 private:
  enum class Kind { kNull, kBool, kNumber, kCp932, kHost, kArray, kObject };

  // Both return whether a string lost bytes to U+FFFD. A negative depth writes one line.
  bool Write(std::string* out, int depth) const;
  bool WriteString(std::string* out) const;

  Kind kind_ = Kind::kNull;
  bool bool_ = false;
  int64_t number_ = 0;
  std::string text_;
  std::vector<std::pair<std::string, JsonValue>> members_;  // items of an array have no key
};

}  // namespace cli
