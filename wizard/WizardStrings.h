// The wizard's string table.
#pragma once

#include "classlib/TStringTable.h"

// Guidance of the offset pages: X and Y with the current-value line, then without it.
inline constexpr int kStringGuidanceX = 20;
inline constexpr int kStringGuidanceY = 21;
inline constexpr int kStringGuidanceRelativeX = 36;
inline constexpr int kStringGuidanceRelativeY = 37;
// Printer page.
inline constexpr int kStringInstallDriverFirst = 771;
inline constexpr int kStringSelectPrinter = 772;
// Checks of the offset pages.
inline constexpr int kStringCurrentRange = 774;
inline constexpr int kStringCorrectionRange = 775;
inline constexpr int kStringSumOutOfRange = 776;
inline constexpr int kStringRangeEnd = 777;
inline constexpr int kStringEnterValidValue = 778;
inline constexpr int kStringSendFailed = 779;
inline constexpr int kStringRegistrationDocument = 780;
inline constexpr int kStringPatternDocument = 781;

TStringTable& WizardStrings();
