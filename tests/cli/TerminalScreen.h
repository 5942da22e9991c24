// What a terminal shows after qzutil wrote to it: the few controls its progress lines use.
#pragma once

#include <algorithm>
#include <string>
#include <vector>

namespace testsupport {

// The lines a terminal shows after `bytes`: a carriage return goes back to the line's start,
// ESC [ K erases to its end, ESC [ n A goes n lines up, ESC [ J erases to the end of the screen,
// a newline starts the next line. Empty lines are left out.
inline std::vector<std::string> Screen(const std::string& bytes) {
  std::vector<std::string> lines(1);
  size_t row = 0;
  size_t column = 0;
  for (size_t i = 0; i < bytes.size(); ++i) {
    std::string& line = lines[row];
    if (bytes[i] == '\x1B' && i + 2 < bytes.size() && bytes[i + 1] == '[') {
      size_t end = i + 2;
      while (end < bytes.size() && std::isdigit(static_cast<unsigned char>(bytes[end]))) ++end;
      const int count = end > i + 2 ? std::stoi(bytes.substr(i + 2, end - i - 2)) : 1;
      if (bytes[end] == 'K') {
        line.resize(std::min(column, line.size()));
      } else if (bytes[end] == 'J') {
        line.resize(std::min(column, line.size()));
        lines.resize(row + 1);
      } else if (bytes[end] == 'A') {
        row -= std::min(row, static_cast<size_t>(count));
      }
      i = end;
    } else if (bytes[i] == '\r') {
      column = 0;
    } else if (bytes[i] == '\n') {
      if (++row == lines.size()) lines.emplace_back();
      column = 0;
    } else {
      if (column < line.size())
        line[column] = bytes[i];
      else
        line.append(column - line.size(), ' ').push_back(bytes[i]);
      ++column;
    }
  }
  std::erase_if(lines, [](const std::string& line) { return line.empty(); });
  return lines;
}

// Whether a line shows a phase of a download, or the progress dialog's end text.
inline bool ShowsAPhase(const std::vector<std::string>& screen) {
  static const char* const kPhases[] = {"初期化中", "スプーラに送信中", "ダウンロード中",
                                        "ダウンロードが終了しました"};
  for (const std::string& line : screen) {
    for (const char* phase : kPhases) {
      if (line.find(phase) != std::string::npos) return true;
    }
  }
  return false;
}

}  // namespace testsupport
