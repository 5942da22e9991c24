// What the main window's logic asks of its window. The Qt form implements it; a logic test
// implements it with a record of the calls.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace updater {

// The icons of the printer list, 32 x 32 pixels each. Indexes count from 0 in the order added.
class TImageList {
 public:
  virtual ~TImageList() = default;
  virtual void Clear() = 0;
  virtual int Count() const = 0;
  // Appends the system's printer icon, or the program's icon `fallbackId` where the system has
  // none; returns its index.
  virtual int AddSystemPrinterIcon(int fallbackId) = 0;
  // Appends the program's icon resource `id`; -1 when the program has no such icon.
  virtual int AddResourceIcon(int id) = 0;
  // Appends the icon of an icon file (host path); -1 when it cannot be loaded.
  virtual int AddIconFile(const std::string& hostPath) = 0;
};

// A window's place and size in pixels.
struct TBounds {
  int Left = 0;
  int Top = 0;
  int Width = 0;
  int Height = 0;
};

inline constexpr int kColumnCount = 5;

class TMainWindowView {
 public:
  virtual ~TMainWindowView() = default;

  // The window id that owns message boxes; 0 while the window has none.
  virtual uintptr_t WindowHandle() const = 0;
  // The labels, panels and the file name changed.
  virtual void TextsChanged() = 0;

  virtual int ColumnWidth(int column) const = 0;
  virtual void SetColumnWidth(int column, int width) = 0;

  // The outer frame's place and size.
  virtual TBounds Bounds() const = 0;
  virtual void SetLeft(int left) = 0;
  virtual void SetTop(int top) = 0;
  virtual void SetWidth(int width) = 0;
  virtual void SetHeight(int height) = 0;
  // Back from minimised or maximised, so that the place is the normal window's.
  virtual void ShowNormal() = 0;
  virtual void Hide() = 0;

  // The file-open dialog: the chosen file, or nothing when the person cancels.
  virtual std::optional<std::string> ChooseFile(const std::string& filter,
                                                const std::string& fileName) = 0;
  // Asks the window to run the automatic download once the message loop runs.
  virtual void PostRunAutomatic() = 0;
  // Ends the application once control returns to the message loop.
  virtual void Terminate() = 0;
};

}  // namespace updater
