// The Qt application object for code that may run inside a host process which has none, such as
// the setup library loaded by an installation program.
#pragma once

// True when the process has a QApplication, creating one if needed. False, creating nothing, when
// no display could be opened: Qt ends the whole process when its platform fails to start, and a
// host process must never be ended by us. A display is assumed available when QT_QPA_PLATFORM
// names a platform, or DISPLAY or WAYLAND_DISPLAY is set.
bool EnsureQtApplication();
