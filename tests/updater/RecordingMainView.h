// The main window as a logic test sees it: keeps what the logic shows and records the requests
// that reach the window. Icon files load when their content begins with "ICON".
#pragma once

#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/TempRoot.h"
#include "updater/core/MainWindowView.h"

namespace testsupport {

using namespace updater;

class RecordingMainView : public TMainWindowView, public TImageList {
 public:
  // --- TMainWindowView ---
  uintptr_t WindowHandle() const override { return 0x1234; }
  void TextsChanged() override {}
  int ColumnWidth(int column) const override { return columns[column]; }
  void SetColumnWidth(int column, int width) override { columns[column] = width; }
  TBounds Bounds() const override { return bounds; }
  void SetLeft(int left) override { bounds.Left = left; }
  void SetTop(int top) override { bounds.Top = top; }
  void SetWidth(int width) override { bounds.Width = width; }
  void SetHeight(int height) override { bounds.Height = height; }
  void ShowNormal() override { requests.push_back("normal"); }
  void Hide() override { requests.push_back("hide"); }
  std::optional<std::string> ChooseFile(const std::string& filter,
                                        const std::string& fileName) override {
    requests.push_back("choose " + filter + " [" + fileName + "]");
    if (chosenFiles.empty()) return std::nullopt;
    std::optional<std::string> chosen = chosenFiles.front();
    chosenFiles.pop_front();
    return chosen;
  }
  void PostRunAutomatic() override { requests.push_back("post automatic"); }
  void Terminate() override { requests.push_back("terminate"); }

  // --- TImageList ---
  void Clear() override { images.clear(); }
  int Count() const override { return static_cast<int>(images.size()); }
  int AddSystemPrinterIcon(int fallbackId) override {
    return Append("system/" + std::to_string(fallbackId));
  }
  int AddResourceIcon(int id) override {
    return id == 141 ? Append("resource/" + std::to_string(id)) : -1;
  }
  int AddIconFile(const std::string& hostPath) override {
    if (ReadFile(hostPath).rfind("ICON", 0) != 0) return -1;
    return Append("file/" + hostPath.substr(hostPath.rfind('/') + 1));
  }

  TBounds bounds{158, 58, 482, 438};
  int columns[kColumnCount] = {};
  std::vector<std::string> images;
  std::vector<std::string> requests;
  // The files the open dialog returns in turn; nothing (cancel) once used up.
  std::deque<std::optional<std::string>> chosenFiles;

 private:
  int Append(const std::string& image) {
    images.push_back(image);
    return Count() - 1;
  }
};

}  // namespace testsupport
