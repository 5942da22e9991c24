// Opening a firmware package for qzutil, through KESTRUP's own OpenPackage: the package is
// expanded into TEMP/, its descriptor read, its "Printers" lines and icon files registered in
// the driver table and the program's folder, and the printer list rebuilt, as in the window.
//
// Chosen here: a package that cannot be used is refused at once with its own status (17 for a
// file that does not exist, cannot be read or is no regular file (a device, a FIFO), 18 or 19 as
// loading found), where the window reports it only as status 18 when a download is tried; a file
// that is not a firmware package (status 64) is refused unless forced, as the window's notice would
// be answered.
//
// Every file named on qzutil's command line (a package, an expanded package's or a dry run's
// output) is a host path taken as it stands: "\" and a leading "C:" are part of a name, never a
// separator or the system root, which are the programs' own Windows paths.
#pragma once

#include <string>

#include "cli/HeadlessKestrup.h"
#include "cli/Output.h"

namespace cli {

// Opens `path` (host bytes) in the window. Returns kExitSuccess, or the exit status of the
// refusal after saying why on standard error.
int OpenPackage(HeadlessKestrup& kestrup, const std::string& path, bool force, const Output& out);

// The reason a package file cannot be read, empty when it can.
std::string UnreadableReason(const std::string& path);

}  // namespace cli
