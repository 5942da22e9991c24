// Records the cursor changes the logic makes (classlib/Cursor.h), in order. A test puts it in
// CursorHostSlot() with a platform::ScopedServiceReplacement. The screen cursor is crDefault when
// it is made and again when it ends.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "classlib/Cursor.h"

namespace testsupport {

class RecordedCursor : public TCursorHost {
 public:
  RecordedCursor() { SetScreenCursor(crDefault); }
  ~RecordedCursor() override { SetScreenCursor(crDefault); }

  void ShowScreenCursor(TCursor cursor) override { screen.push_back(cursor); }
  void ShowWindowCursor(uintptr_t window, TCursor cursor) override {
    windows.emplace_back(window, cursor);
  }

  std::vector<TCursor> screen;                         // every screen cursor set, in order
  std::vector<std::pair<uintptr_t, TCursor>> windows;  // every window cursor set, in order
};

}  // namespace testsupport
