#include "setuplib/Exports.h"

#include <dlfcn.h>

#include "setuplib/Globals.h"
#include "setuplib/OsVersion.h"

namespace {

// Runs when a process loads the library.
__attribute__((constructor)) void OnLibraryLoad() {
  Dl_info info{};
  dladdr(reinterpret_cast<void*>(&OnLibraryLoad), &info);
  AttachLibrary(reinterpret_cast<uintptr_t>(info.dli_fbase));
}

}  // namespace

extern "C" {

int32_t Make32PrinterUI(intptr_t, const char*, int32_t) { return -1; }

uint32_t Get32OSVer(void) { return ClassifyOs(); }
}
