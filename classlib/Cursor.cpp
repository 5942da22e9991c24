/*
 * Keeps the screen cursor and each window's own cursor in one process-wide state under a mutex,
 * then tells the host in the slot to show the change. Setters update the state under the lock and
 * call the host only after releasing it, so a host that reports back through these functions does
 * not block on the non-recursive mutex.
 */
#include "classlib/Cursor.h"

#include <map>
#include <mutex>

namespace {

struct CursorState {
  std::mutex mutex;
  TCursor screen = crDefault;
  std::map<uintptr_t, TCursor> windows;
};

class NoCursorHost : public TCursorHost {
 public:
  void ShowScreenCursor(TCursor) override {}
  void ShowWindowCursor(uintptr_t, TCursor) override {}
};

CursorState& State() {
  static CursorState state;
  return state;
}

}  // namespace

TCursor SetScreenCursor(TCursor cursor) {
  CursorState& state = State();
  TCursor previous;
  {
    std::lock_guard<std::mutex> lock(state.mutex);
    previous = state.screen;
    state.screen = cursor;
  }
  CursorHostSlot().Get().ShowScreenCursor(cursor);
  return previous;
}

TCursor ScreenCursor() {
  CursorState& state = State();
  std::lock_guard<std::mutex> lock(state.mutex);
  return state.screen;
}

void SetWindowCursor(uintptr_t window, TCursor cursor) {
  CursorState& state = State();
  {
    std::lock_guard<std::mutex> lock(state.mutex);
    // The map holds only windows whose cursor is not crDefault; WindowCursor gives crDefault for
    // any window missing from it.
    if (cursor == crDefault) {
      state.windows.erase(window);
    } else {
      state.windows[window] = cursor;
    }
  }
  CursorHostSlot().Get().ShowWindowCursor(window, cursor);
}

TCursor WindowCursor(uintptr_t window) {
  CursorState& state = State();
  std::lock_guard<std::mutex> lock(state.mutex);
  const auto found = state.windows.find(window);
  return found != state.windows.end() ? found->second : crDefault;
}

platform::ServiceSlot<TCursorHost>& CursorHostSlot() {
  static NoCursorHost none;
  static platform::ServiceSlot<TCursorHost> slot(none);
  return slot;
}
