// The INF file reader behind SetupOpenInfFile: turns a file's text into sections of lines, with
// comments, continuations, quotes and [Strings] substitutions resolved (the syntax is described
// in SetupApi.h). It knows nothing of handles or files, so that it can be fed any bytes.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

struct InfLine {
  std::string key;      // "" when the line has none
  bool hasKey = false;  // written with "="
  std::vector<std::string> values;
  uint32_t lineNumber = 0;  // of the line's first physical line, from 1
};

struct InfSection {
  std::string name;
  std::vector<InfLine> lines;
};

struct InfData {
  std::vector<InfSection> sections;

  // nullptr when the file has no such section (names without regard to case).
  const InfSection* FindSection(std::string_view name) const;
};

struct InfParseError {
  uint32_t error = 0;  // one of the INF errors of ErrorCodes.h
  uint32_t line = 0;
};

// False, with the fault and its line, when the text is not an INF file.
bool ParseInf(std::string_view text, InfData* data, InfParseError* fault);

// The Windows 4 style mark: [Version] "Signature" is "$Windows NT$", "$Windows 95$" or
// "$Chicago$" (any case).
bool IsWin4Style(const InfData& data);

// A line's values joined by commas, as its text reads.
std::string JoinValues(const std::vector<std::string>& values);

}  // namespace platform
