// Printers of the embedded spooler for tests of the programs.
#pragma once

#include <string>

namespace testsupport {

// Installs `driver` (with placeholder files in the printer-driver folder) unless it is there,
// and a printer on `port`. Fails the calling test when the spooler refuses.
void InstallTestPrinter(const std::string& printer, const std::string& driver,
                        const std::string& port = "LPT1:");

// The bytes that jobs have written to an unmapped port ("LPT1:" -> ports/LPT1.out).
std::string PortOutput(const std::string& port);

}  // namespace testsupport
