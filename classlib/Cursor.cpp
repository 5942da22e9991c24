#include "classlib/Cursor.h"

#include <map>
#include <mutex>

namespace {

struct CursorState {
  std::mutex mutex;
  TCursor screen = crDefault;
  std::map<uintptr_t, TCursor> windows;
  TCursorHost* host = nullptr;
};

CursorState& State() {
  static CursorState state;
  return state;
}

}  // namespace

TCursor SetScreenCursor(TCursor cursor) {
  CursorState& state = State();
  TCursorHost* host = nullptr;
  TCursor previous;
  {
    std::lock_guard<std::mutex> lock(state.mutex);
    previous = state.screen;
    state.screen = cursor;
    host = state.host;
  }
  if (host != nullptr) host->ShowScreenCursor(cursor);
  return previous;
}

TCursor ScreenCursor() {
  CursorState& state = State();
  std::lock_guard<std::mutex> lock(state.mutex);
  return state.screen;
}

void SetWindowCursor(uintptr_t window, TCursor cursor) {
  CursorState& state = State();
  TCursorHost* host = nullptr;
  {
    std::lock_guard<std::mutex> lock(state.mutex);
    if (cursor == crDefault) {
      state.windows.erase(window);
    } else {
      state.windows[window] = cursor;
    }
    host = state.host;
  }
  if (host != nullptr) host->ShowWindowCursor(window, cursor);
}

TCursor WindowCursor(uintptr_t window) {
  CursorState& state = State();
  std::lock_guard<std::mutex> lock(state.mutex);
  const auto found = state.windows.find(window);
  return found != state.windows.end() ? found->second : crDefault;
}

void SetCursorHost(TCursorHost* host) {
  CursorState& state = State();
  std::lock_guard<std::mutex> lock(state.mutex);
  state.host = host;
}
