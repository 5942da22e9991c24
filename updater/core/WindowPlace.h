// Where the main window opens: the place and size read from the settings, kept where a person
// can reach the window. Plain 64-bit arithmetic, so that any value a settings file holds is safe.
#pragma once

#include <vector>

#include "updater/core/MainWindowView.h"

namespace updater {

// `wanted` (an outer frame) bounded by `screens`, the screens' available areas with the primary
// screen first. The size lies between the minimum and the available area of the screen the frame
// is on; where that area is smaller than the minimum, the minimum wins. A frame that lies on no
// screen is moved onto the primary one, as near to its wanted place as fits. Without screens only
// the minimum holds.
TBounds BoundedWindowPlace(const TBounds& wanted, const std::vector<TBounds>& screens,
                           int minimumWidth, int minimumHeight);

}  // namespace updater
