// KESTRUP's main window with no window: TfrmMain made and created as the program makes it (the
// driver table seeded, the printer list built, KESTRUP.INI read), over a view that shows nothing.
// qzutil's printers and download subcommands work on it, so that the terminal gets the very
// facts, checks and jobs the window gets.
//
// Chosen here: an icon file counts as loadable when it begins as an icon, PNG, BMP, GIF or JPEG
// image does; the window decodes it, this view reads only its signature.
#pragma once

#include <string>

#include "updater/core/MainWindow.h"
#include "updater/core/MainWindowView.h"

namespace cli {

class HeadlessMainView : public updater::TMainWindowView, public updater::TImageList {
 public:
  // --- TMainWindowView: nothing is shown ---
  uintptr_t WindowHandle() const override { return 0; }
  void TextsChanged() override {}
  int ColumnWidth(int column) const override { return columns_[column]; }
  void SetColumnWidth(int column, int width) override { columns_[column] = width; }
  updater::TBounds Bounds() const override { return bounds_; }
  void SetLeft(int left) override { bounds_.Left = left; }
  void SetTop(int top) override { bounds_.Top = top; }
  void SetWidth(int width) override { bounds_.Width = width; }
  void SetHeight(int height) override { bounds_.Height = height; }
  void ShowNormal() override {}
  void Hide() override {}
  std::optional<std::string> ChooseFile(const std::string&, const std::string&) override {
    return std::nullopt;
  }
  void PostRunAutomatic() override {}
  void Terminate() override {}

  // --- TImageList: counts the icons the window would hold ---
  void Clear() override { count_ = 0; }
  int Count() const override { return count_; }
  int AddSystemPrinterIcon(int) override { return count_++; }
  int AddResourceIcon(int id) override;
  int AddIconFile(const std::string& hostPath) override;

 private:
  int columns_[updater::kColumnCount] = {};
  updater::TBounds bounds_;
  int count_ = 0;
};

class HeadlessKestrup {
 public:
  // Made and created: the printer list holds every queue.
  HeadlessKestrup();
  ~HeadlessKestrup();
  HeadlessKestrup(const HeadlessKestrup&) = delete;
  HeadlessKestrup& operator=(const HeadlessKestrup&) = delete;

  updater::TfrmMain& Window() { return window_; }
  // The row of a queue (code page 932): the name as given, else the one name that matches it
  // without regard to case, else the row of the queue the spooler finds by that name (a CUPS
  // queue's own name); -1 when there is none.
  int FindRow(const std::string& queue) const;

 private:
  HeadlessMainView view_;
  updater::TfrmMain window_;
};

// Port kinds by name, for results: "parallel", "other", "several".
const char* PortKindName(int kind);

}  // namespace cli
