// The silent installation from the setup INI file KVINST.INI: language monitor, driver files,
// driver, a queue on "LPT1:" made the default printer, each step recorded in KVINST.LOG.
//
// Chosen here: a driver that the spooler refuses (any error but "already installed") is logged
// "AddPrinterDriver" = "Fail" and ends the installation as incomplete, so the installation
// program is never told that a refused driver is in.
//
// Chosen here: a driver section without "PrinterName" or "DriverFile" (missing, empty, or "?")
// identifies no printer: "IdentifyPrinter" = "Fail" and the installation ends as incomplete
// before anything is copied or registered, so no driver and no default queue named "?" are
// installed.
#pragma once

#include <cstdint>

#include "platform/spooler/Spooler.h"

namespace setuplib {

// Fills the driver description from the driver section named by DriverInfoSection.
void ReadDriverInfo(uint32_t osCode, platform::DriverInfo3* driver);

// Make32Printer itself is an export (Exports.h).

}  // namespace setuplib
