// The hourglass, as the programs' logic sets and resets it. The Qt layer shows it
// (classlib/qt/QtCursorHost.h); a test reads the state or puts a host that records changes in the
// slot.
//
// The screen cursor is a plain setting, not a scope: `SetScreenCursor` returns the previous one,
// which the logic restores when it is done. The updater leaves the hourglass set on some early
// ends; as on the original platform, the next mouse movement then brings the normal cursor back
// (the Qt host does this and reports it here, so `ScreenCursor()` reads crDefault again).
//
// A window's own cursor (the wizard's main window shows the hourglass over its backdrop) stays
// until it is set again; it is named by the window's id as the logic knows it.
#pragma once

#include <cstdint>

#include "platform/ServiceSlot.h"

// The class library's cursor numbers.
using TCursor = int;
inline constexpr TCursor crDefault = 0;
inline constexpr TCursor crArrow = -2;
inline constexpr TCursor crHourGlass = -11;

class TCursorHost {
 public:
  virtual ~TCursorHost() = default;
  virtual void ShowScreenCursor(TCursor cursor) = 0;
  virtual void ShowWindowCursor(uintptr_t window, TCursor cursor) = 0;
};

// Sets the screen cursor and returns the previous one. Safe from any thread; the Qt host shows
// the change on the UI thread.
TCursor SetScreenCursor(TCursor cursor);
TCursor ScreenCursor();

// Sets the cursor shown over one window (crDefault: the window's normal cursor).
void SetWindowCursor(uintptr_t window, TCursor cursor);
TCursor WindowCursor(uintptr_t window);

// The process-wide host. Its production implementation shows nothing (only the state is kept);
// the Qt layer puts its own host in the slot.
platform::ServiceSlot<TCursorHost>& CursorHostSlot();
