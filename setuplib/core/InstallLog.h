// KVINST.LOG, the log that the installation program reads after Make32Printer: one key per
// step in section "BRAXO", "" (not run), "Success" or "Fail", and the overall state in
// "Install". The spellings are what installation programs read ("CopyMonior", "CreateMonior").
#pragma once

#include <string>

namespace setuplib {

inline constexpr const char* kSetupIni = "KVINST.INI";
inline constexpr const char* kSetupIniSection = "KVINST.INI";
inline constexpr const char* kInstallLog = "KVINST.LOG";

inline constexpr const char* kLogInstall = "Install";
inline constexpr const char* kLogInitialize = "Initialize";
inline constexpr const char* kLogIdentifyPrinter = "IdentifyPrinter";
inline constexpr const char* kLogGetDestPath = "GetDestPath";
inline constexpr const char* kLogCopyMonitor = "CopyMonior";
inline constexpr const char* kLogCreateMonitor = "CreateMonior";
inline constexpr const char* kLogAddPrinterDriver = "AddPrinterDriver";
inline constexpr const char* kLogSetPrinterData = "SetPrinterData";
inline constexpr const char* kLogCreatePrinter = "CreatePrinter";
inline constexpr const char* kLogAllFunction = "AllFunction";

inline constexpr const char* kSuccess = "Success";
inline constexpr const char* kFail = "Fail";

void LogStep(const char* key, const char* value);

// Writes the initial entries and reads "DriverInfo" into DriverInfoSection; false when that
// value begins with "?" (missing).
bool StartInstallLog();

}  // namespace setuplib
