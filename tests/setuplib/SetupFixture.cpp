/*
 * Writes each setup file under the root, then builds KVINST.INI with CRLF line ends and places it
 * in the root's WINDOWS folder.
 */
#include "tests/setuplib/SetupFixture.h"

namespace testsupport {

std::string SetupFolder::Write(const TempRoot& root, const std::string& folder) const {
  for (const auto& [name, content] : files) WriteFile(root.File(folder + "/" + name), content);
  const std::string windowsFolder = "C:\\" + folder;
  std::string ini = "[KVINST.INI]\r\n";
  if (withDriverInfo) ini += "DriverInfo=QZ Driver\r\n";
  ini += "\r\n[QZ Driver]\r\n";
  // A given FilePath replaces the default; folder "SETUP" gives FilePath=C:\SETUP. The map
  // iterates in key order, so the lines come out sorted.
  if (driverSection.count("FilePath") == 0) ini += "FilePath=" + windowsFolder + "\r\n";
  for (const auto& [key, value] : driverSection) ini += key + "=" + value + "\r\n";
  // Appended as is, so removeFiles must carry its own CRLF line ends.
  if (!removeFiles.empty()) ini += "[REMOVEFILES]\r\n" + removeFiles;
  WriteFile(root.File("WINDOWS/KVINST.INI"), ini);
  return windowsFolder;
}

}  // namespace testsupport
