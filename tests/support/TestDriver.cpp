/*
 * Describes a test driver and installs it through the current spooler. Placeholder files go into
 * the driver folder that the spooler reports, and then the driver is registered at level 3.
 */
#include "tests/support/TestDriver.h"

#include <vector>

#include "platform/ErrorCodes.h"
#include "platform/LastError.h"
#include "platform/SystemRoot.h"
#include "tests/support/TempRoot.h"

namespace testsupport {

platform::DriverInfo3 TestDriverDescription(const std::string& name) {
  platform::DriverInfo3 info;
  info.version = 1024;
  info.name = name;
  info.driverPath = "TESTDRV.DLL";
  info.dataFile = "TESTDRV.DAT";
  info.configFile = "TESTUI.DLL";
  info.defaultDataType = platform::kDataTypeRaw;
  return info;
}

bool InstallTestDriver(const platform::DriverInfo3& driver) {
  platform::Spooler& spooler = platform::spooler();
  uint32_t needed = 0;
  std::string folder;
  // folder comes back as a spooler path, which HostPath maps to the host file system for
  // WriteFile.
  if (!spooler.GetPrinterDriverDirectory("", 260, &needed, &folder)) return false;
  std::vector<std::string> files = {driver.driverPath, driver.dataFile, driver.configFile,
                                    driver.helpFile};
  files.insert(files.end(), driver.dependentFiles.begin(), driver.dependentFiles.end());
  for (const std::string& file : files) {
    // Every named file gets the same content, and empty names, such as an unset help file, are
    // skipped.
    if (!file.empty()) WriteFile(platform::HostPath(platform::JoinPath(folder, file)), "driver");
  }
  // An already installed driver counts as success, so a second call for the same name also returns
  // true.
  return spooler.AddPrinterDriver(3, driver) ||
         platform::GetLastError() == platform::kErrorPrinterDriverAlreadyInstalled;
}

}  // namespace testsupport
