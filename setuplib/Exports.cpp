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

uint32_t Get32OSVer(void) { return ClassifyOs(); }
}
