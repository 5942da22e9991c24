// The checks the embedded spooler makes before it stores a printer, a driver or a monitor.
// Each sets the original's error number and returns false when a check fails.
#pragma once

#include <string>

#include "platform/spooler/Spooler.h"

namespace platform {

// Not empty, no "," and no "\" (1801).
bool CheckPrinterName(const std::string& name);
// Print processor (1798), data type (1804), driver for the running system (1797), every port
// (1796).
bool CheckPrinterFacts(const PrinterInfo2& info);

// The spelling of a known environment; an empty one is the running system's. False with 1805.
bool CanonicalEnvironment(const std::string& environment, std::string* canonical);
// The printer-driver folder of a known environment, in Windows form.
std::string DriverFolder(const std::string& canonicalEnvironment);
// Makes the folder and its parents below the root.
void MakeFolder(const std::string& windowsFolder);

// Host path of a file named for a folder: a bare name is looked up in the folder, a path must
// lie in it (5 when it does not); 2 when the file is missing, 87 for an empty name.
bool ResolveInFolder(const std::string& windowsFolder, const std::string& name,
                     std::string* hostPath);

bool IsRawDataType(const std::string& dataType);

}  // namespace platform
