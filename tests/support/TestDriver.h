// Printer drivers for fixtures and benchmarks: placeholder files and the driver's registration.
#pragma once

#include <string>

#include "platform/spooler/Spooler.h"

namespace testsupport {

// A level-3 description of a driver with three files of its own (TESTDRV.DLL, TESTDRV.DAT,
// TESTUI.DLL) and the data type RAW.
platform::DriverInfo3 TestDriverDescription(const std::string& name);

// Puts a placeholder for every file the description names into the printer-driver folder and
// adds the driver. True when the driver is installed afterwards, also when it already was; on
// false the last error tells why.
bool InstallTestDriver(const platform::DriverInfo3& driver);

}  // namespace testsupport
