/*
 * Checks what a printer, driver or monitor record names before the embedded spooler stores it:
 * known print processor, data types, drivers, ports and environments, and files that must lie in a
 * given folder below the system root. Driver lookups read the drivers store anew on each call.
 * Every failing check leaves its error number through Fail and yields false, so callers can chain
 * checks and stop at the first failure.
 */
#include "platform/spooler/SpoolerChecks.h"

#include <sys/stat.h>

#include "platform/CodePage.h"
#include "platform/ErrorCodes.h"
#include "platform/LastError.h"
#include "platform/SystemRoot.h"
#include "platform/spooler/Ports.h"
#include "platform/spooler/SpoolRecords.h"

namespace platform {

namespace {

// The data types the print processor knows.
constexpr const char* kKnownDataTypes[] = {"RAW",          "RAW [FF appended]", "RAW [FF auto]",
                                           "TEXT",         "NT EMF 1.003",      "NT EMF 1.006",
                                           "NT EMF 1.007", "NT EMF 1.008"};

// The printer record may name any of these, while a job itself is held to "RAW" by IsRawDataType.
bool IsKnownDataType(const std::string& dataType) {
  for (const char* known : kKnownDataTypes) {
    if (EqualsNoCase(dataType, known)) return true;
  }
  return false;
}

// Only a driver installed for the running system's environment counts; the same name under the
// other environment does not.
bool HasDriver(const std::string& driver) {
  return FindForEnvironment(ReadStore(kDriversFile), driver, CurrentEnvironment()) != nullptr;
}

// Splits on commas and checks each port, so "LPT1:,COM1:" checks "LPT1:" then "COM1:". An empty
// list, a doubled comma or a trailing comma gives an empty port and fails.
bool AllPortsKnown(const std::string& ports) {
  size_t start = 0;
  for (;;) {
    const size_t comma = ports.find(',', start);
    const std::string port =
        ports.substr(start, comma == std::string::npos ? comma : comma - start);
    if (port.empty() || !IsKnownPort(port)) return false;
    if (comma == std::string::npos) return true;
    start = comma + 1;
  }
}

bool IsRegularFile(const std::string& hostPath) {
  struct stat info;
  return ::stat(hostPath.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

}  // namespace

bool CheckPrinterName(const std::string& name) {
  // A line break could never stand in the one-line default-printer entry of WIN.INI.
  if (name.empty() || FindFirstSingleByte(name, ",\\\r\n") != std::string::npos) {
    return Fail(kErrorInvalidPrinterName);
  }
  return true;
}

// The checks run in this order, so a record with several faults reports the first. An empty data
// type passes here because AddPrinter stores "RAW" in its place.
bool CheckPrinterFacts(const PrinterInfo2& info) {
  if (!EqualsNoCase(info.printProcessor, kPrintProcessorWinPrint)) {
    return Fail(kErrorUnknownPrintProcessor);
  }
  if (!info.dataType.empty() && !IsKnownDataType(info.dataType)) {
    return Fail(kErrorInvalidDatatype);
  }
  if (info.driverName.empty() || !HasDriver(info.driverName)) {
    return Fail(kErrorUnknownPrinterDriver);
  }
  if (!AllPortsKnown(info.portName)) return Fail(kErrorUnknownPort);
  return true;
}

// Case-insensitive, with the stored spelling returned: "windows nt x86" becomes "Windows NT x86".
bool CanonicalEnvironment(const std::string& environment, std::string* canonical) {
  if (environment.empty()) {
    *canonical = CurrentEnvironment();
    return true;
  }
  for (const char* known : {kEnvironmentWindows4, kEnvironmentNtX86}) {
    if (EqualsNoCase(environment, known)) {
      *canonical = known;
      return true;
    }
  }
  return Fail(kErrorInvalidEnvironment);
}

std::string DriverFolder(const std::string& canonicalEnvironment) {
  return canonicalEnvironment == kEnvironmentWindows4
             ? "C:\\WINDOWS\\SYSTEM"
             : "C:\\WINDOWS\\SYSTEM32\\SPOOL\\DRIVERS\\W32X86";
}

// Expects a folder beginning "C:\". For "C:\WINDOWS\SYSTEM" it makes "C:\WINDOWS" and then
// "C:\WINDOWS\SYSTEM"; mkdir errors, such as a folder that exists already, are ignored.
void MakeFolder(const std::string& windowsFolder) {
  std::string partial = "C:";
  size_t start = 3;  // after "C:\"
  while (start <= windowsFolder.size()) {
    size_t end = windowsFolder.find('\\', start);
    if (end == std::string::npos) end = windowsFolder.size();
    partial += "\\" + windowsFolder.substr(start, end - start);
    ::mkdir(HostPath(partial).c_str(), 0777);
    start = end + 1;
  }
}

bool ResolveInFolder(const std::string& windowsFolder, const std::string& name,
                     std::string* hostPath) {
  if (name.empty()) return Fail(kErrorInvalidParameter);
  const std::string folder = HostPath(windowsFolder);
  // "." and ".." as bare names would resolve to the folder itself or its parent.
  if (!HasFolder(name)) {
    if (name == "." || name == "..") return Fail(kErrorAccessDenied);
    *hostPath = HostPath(windowsFolder + "\\" + name);
  } else {
    *hostPath = HostPath(name);
    // The host path must start with the folder followed by "/", so a sibling folder whose name
    // merely begins the same way is refused.
    if (hostPath->compare(0, folder.size() + 1, folder + "/") != 0) {
      return Fail(kErrorAccessDenied);
    }
  }
  return IsRegularFile(*hostPath) || Fail(kErrorFileNotFound);
}

bool IsRawDataType(const std::string& dataType) { return EqualsNoCase(dataType, kDataTypeRaw); }

}  // namespace platform
