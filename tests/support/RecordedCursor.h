// Records the cursor changes the logic makes (classlib/Cursor.h), in order. Installed for its
// lifetime; the screen cursor starts at crDefault.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "classlib/Cursor.h"

namespace testsupport {

class RecordedCursor : public TCursorHost {
 public:
  RecordedCursor() {
    SetScreenCursor(crDefault);
    SetCursorHost(this);
  }
  ~RecordedCursor() override {
    SetCursorHost(nullptr);
    SetScreenCursor(crDefault);
  }

  void ShowScreenCursor(TCursor cursor) override { screen.push_back(cursor); }
  void ShowWindowCursor(uintptr_t window, TCursor cursor) override {
    windows.emplace_back(window, cursor);
  }

  std::vector<TCursor> screen;                         // every screen cursor set, in order
  std::vector<std::pair<uintptr_t, TCursor>> windows;  // every window cursor set, in order
};

}  // namespace testsupport
