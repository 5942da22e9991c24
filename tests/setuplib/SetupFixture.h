// A setup folder as an installation program delivers it (the monitor library, the driver's
// files and INF file) and the KVINST.INI that names it, in a test's system root.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "tests/support/TempRoot.h"

namespace testsupport {

struct SetupFolder {
  // The files of the setup folder and their content.
  std::map<std::string, std::string> files = {
      {"KVLMON.001", "language monitor library"},
      {"QZDRV.DLL", "driver"},
      {"QZUI.DLL", "configuration library"},
      {"QZDRV.DAT", "driver data"},
      {"QZDRV.HLP", "driver help"},
      {"QZDRV.INF", "[Version]\r\nSignature=\"$Windows NT$\"\r\n"},
  };
  // The lines of the driver section; "FilePath" is added unless given.
  std::map<std::string, std::string> driverSection = {
      {"PrinterName", "ORVELLA Color Lumetra QZ"},
      {"DriverFile", "QZDRV.DLL"},
      {"DataFile", "QZDRV.DAT"},
      {"ConfigFile", "QZUI.DLL"},
      {"HelpFile", "QZDRV.HLP"},
      {"File1", "QZDRV.DLL,QZUI.DLL"},
      {"File2", "QZDRV.DAT,,QZDRV.HLP"},
      {"MonitorName", "QZ Language Monitor"},
      {"MonitorFile", "KVLMON.DLL"},
      {"DataType", "RAW"},
      {"InfFile", "QZDRV.INF"},
  };
  bool withDriverInfo = true;
  std::string removeFiles;  // lines of the section "REMOVEFILES"

  // Writes the files below `folder` of the root and KVINST.INI into its Windows directory;
  // returns the folder's Windows path.
  std::string Write(const TempRoot& root, const std::string& folder = "SETUP") const;
};

}  // namespace testsupport
