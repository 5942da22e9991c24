#include "setuplib/core/Exports.h"

#include "setuplib/core/OsVersion.h"

// Make32Printer and Make32PrinterUI are defined with their installations (SetupIniInstall.cpp,
// InfInstall.cpp); the library's start-up is in Globals.cpp.
extern "C" {

uint32_t Get32OSVer(void) { return setuplib::ClassifyOs(); }
}
