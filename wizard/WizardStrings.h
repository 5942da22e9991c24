// The wizard's string table.
#pragma once

#include "classlib/TStringTable.h"

inline constexpr int kStringSendFailed = 779;
inline constexpr int kStringRegistrationDocument = 780;
inline constexpr int kStringPatternDocument = 781;

TStringTable& WizardStrings();
