// The installation from the driver's INF file with a model the user picks (Make32PrinterUI):
// signature check, model dialog, the model's files copied by a file queue with the spooler
// stopped, then language monitor, driver and a queue on "LPT1:" made the default printer. Every
// failure is shown once with the system's text of the error.
//
// Chosen here: when the INF folder cannot be found or the INF file cannot be
// copied there, the later reads use the INF file where it lies instead of a path in an unknown
// folder.
#pragma once

#include <cstdint>
#include <string>

#include "platform/setupapi/SetupApi.h"

namespace setuplib {

bool InstallDriverFiles(intptr_t owner, const std::string& infPath,
                        const std::string& installSection, const std::string& environment);
bool InstallLanguageMonitor(intptr_t owner, const std::string& infPath,
                            const std::string& installSection, const std::string& environment);
bool InstallPrinterDriver(intptr_t owner, const std::string& infPath, const std::string& model,
                          const std::string& installSection, const std::string& environment,
                          bool withMonitor);
bool CreatePrinterQueue(intptr_t owner, const std::string& infPath, const std::string& model,
                        const std::string& installSection, const std::string& environment,
                        bool enableBidirectional);

// The file queue's callback: keeps CopiedFiles and hands every notification on to the default
// callback whose context it gets.
uint32_t FileQueueCallback(void* context, uint32_t notification, const platform::FilePaths* paths,
                           uintptr_t param);

// Make32PrinterUI itself is an export (Exports.h).

}  // namespace setuplib
