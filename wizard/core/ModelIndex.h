// The model selector ModelIndex: which form of the registration job the chosen model takes, and
// whether the offset pages read the printer's current values. The printer page's model list
// gives it; the driver keeps it while the printer and the model stay the same.
#pragma once

#include <cstdint>

namespace wizard {

// The relative command variant: the printer adds the corrections to its own values, so the
// current values are neither shown nor read, and a correction may carry a point.
inline constexpr int8_t kModelRelative = 1;
// The absolute variant: the job sends current value plus correction, the current values typed on
// the offset pages are read.
inline constexpr int8_t kModelAbsolute = 0;
// The absolute variant with no model chosen: the current values are not read.
inline constexpr int8_t kModelAbsoluteUnread = -1;

}  // namespace wizard
