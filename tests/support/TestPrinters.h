// Printers of the embedded spooler for tests of the programs.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/spooler/Spooler.h"

namespace testsupport {

// Installs `driver` (with placeholder files in the printer-driver folder) unless it is there,
// and a printer on `port`. A failure says what the spooler refused: ASSERT_TRUE on the result.
[[nodiscard]] ::testing::AssertionResult InstallTestPrinter(const std::string& printer,
                                                            const std::string& driver,
                                                            const std::string& port = "LPT1:");

// Every installed printer, level 2, in the order they were added.
std::vector<platform::PrinterInfo2> InstalledPrinters();

// WIN.INI [windows] device, empty when there is none.
std::string DefaultPrinterEntry();

// The bytes that jobs have written to an unmapped port ("LPT1:" -> ports/LPT1.out).
std::string PortOutput(const std::string& port);

}  // namespace testsupport
