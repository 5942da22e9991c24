// Where qzutil's words go: results on standard output, as text lines in the locale's encoding or
// as one JSON document (--json); errors, warnings and progress on standard error, so that a
// script reading the results never sees them mixed in.
#pragma once

#include <cstdio>
#include <string>

#include "cli/Json.h"

namespace cli {

class Output {
 public:
  explicit Output(bool json, std::FILE* out = stdout, std::FILE* err = stderr)
      : json_(json), out_(out), err_(err) {}

  bool Json() const { return json_; }
  // A result line (text mode), already in the locale's encoding.
  void Line(const std::string& text) const;
  // The result document (JSON mode).
  void Document(const JsonValue& value) const;
  // "qzutil: " and the text on standard error, in both modes.
  void Error(const std::string& text) const;
  // A line on standard error without a prefix (progress, notices).
  void Note(const std::string& text) const;
  std::FILE* ErrorStream() const { return err_; }

 private:
  bool json_;
  std::FILE* out_;
  std::FILE* err_;
};

}  // namespace cli
