/*
 * Writes the start of KVINST.LOG through the profile service: "Install" is set to "Start", and
 * each step key is reset to "" so that no result of an earlier run remains. It then reads the
 * driver's section name from KVINST.INI into DriverInfoSection.
 */
#include "setuplib/core/InstallLog.h"

#include "platform/Profile.h"
#include "setuplib/core/Globals.h"

namespace setuplib {

namespace {
constexpr const char* kLogSection = "BRAXO";
}

void LogStep(const char* key, const char* value) {
  platform::profile().WriteString(kLogSection, std::string(key), std::string(value), kInstallLog);
}

bool StartInstallLog() {
  LogStep(kLogInstall, "Start");
  for (const char* step :
       {kLogInitialize, kLogIdentifyPrinter, kLogGetDestPath, kLogCopyMonitor, kLogCreateMonitor,
        kLogAddPrinterDriver, kLogSetPrinterData, kLogCreatePrinter, kLogAllFunction}) {
    LogStep(step, "");
  }
  // The default "?" marks a missing key, and the size allows at most 127 characters.
  DriverInfoSection = platform::profile().GetString(kSetupIniSection, "DriverInfo", "?",
                                                    kDriverInfoSectionMax + 1, kSetupIni);
  // An empty value counts as present, and only a leading "?" fails.
  return DriverInfoSection.empty() || DriverInfoSection[0] != '?';
}

}  // namespace setuplib
