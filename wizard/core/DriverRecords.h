// The wizard driver's records as they enter and leave it: an offset page's texts read into a
// record, and the current values written into the settings file DARUVEZO.INI when the wizard ends
// after a registration. The driver (WizardDriver.h) uses both; so can a program that takes the
// values from elsewhere.
#pragma once

#include "wizard/core/OffsetChecks.h"
#include "wizard/core/RegistrationJob.h"

namespace wizard {

inline constexpr char kSettingsFile[] = "DARUVEZO.INI";
inline constexpr char kSettingsSection[] = "DARUVEZO.INI";

// Reads the texts of an offset page's fields into a record: the current values only when
// ModelIndex is 0 (a text that is no integer gives 0), the corrections always (one that is no
// number makes all three 0).
void ReadOffsetTexts(const OffsetPageTexts& texts, int ModelIndex, AxisValues& record);

// The six current values into DARUVEZO.INI: "CyanX", "MagentaX", "YellowX", then the same keys
// ending in "Y", each written whatever became of the one before. True when all six were written
// (the driver does not look at it).
bool WriteCurrentValues(const AxisValues& ValuesX, const AxisValues& ValuesY);

}  // namespace wizard
