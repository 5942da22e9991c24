// Feeds arbitrary bytes to the INF reader: it must never crash, hang or read out of bounds, and
// what it gives back must hold together.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/setupapi/InfParser.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  platform::InfData inf;
  platform::InfParseError fault;
  if (!platform::ParseInf(text, &inf, &fault)) {
    if (fault.error == 0 || fault.line == 0) std::abort();
    return 0;
  }
  platform::IsWin4Style(inf);
  // A line number names a line of the text, and a section's lines keep the file's order.
  const uint32_t linesInText =
      1 + static_cast<uint32_t>(std::count(text.begin(), text.end(), '\n'));
  for (const platform::InfSection& section : inf.sections) {
    if (inf.FindSection(section.name) == nullptr) std::abort();
    uint32_t previousLine = 0;
    for (const platform::InfLine& line : section.lines) {
      if (line.lineNumber == 0 || line.lineNumber > linesInText) std::abort();
      if (line.lineNumber <= previousLine) std::abort();
      if (!line.hasKey && line.values.empty()) std::abort();  // blank lines are dropped
      previousLine = line.lineNumber;
    }
  }
  return 0;
}
