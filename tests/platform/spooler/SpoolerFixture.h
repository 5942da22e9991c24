// A fresh root with the pieces printer tests need: driver files in place, a driver, printers.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/spooler/Spooler.h"
#include "tests/support/TempRoot.h"

namespace spoolertest {

inline constexpr const char* kDriver = "Lumetra Test Driver";
inline constexpr const char* kNtDriverFolder = "WINDOWS/SYSTEM32/SPOOL/DRIVERS/W32X86";

class SpoolerTest : public ::testing::Test {
 protected:
  // Host path of the printer-driver folder of the running system.
  std::string DriverFolder();
  // Puts files of these names into the printer-driver folder.
  void PlaceDriverFiles(const std::vector<std::string>& names);
  platform::DriverInfo3 DriverDescription(const std::string& name = kDriver);
  // Places the files and adds the driver; fails the test if that does not work.
  void InstallDriver(const std::string& name = kDriver);
  platform::PrinterInfo2 PrinterDescription(const std::string& name,
                                            const std::string& port = "LPT1:");
  // Adds the printer (with the driver installed first if needed) and closes its handle.
  void InstallPrinter(const std::string& name, const std::string& port = "LPT1:");
  platform::PrinterHandle Open(const std::string& name);
  // Starts a raw job; fails the test when the spooler refuses.
  uint32_t Start(platform::PrinterHandle handle, const std::string& document = "Job");
  // Writes the bytes; the count written is checked against the answer.
  bool Write(platform::PrinterHandle handle, const std::string& bytes);
  // Writes system.ini [Ports].
  void MapPort(const std::string& port, const std::string& target);
  std::string PortFile(const std::string& name) { return root_.File("ports/" + name); }

  testsupport::TempRoot root_;
  bool driverInstalled_ = false;
};

}  // namespace spoolertest
