#include "setuplib/core/Globals.h"

#include <dlfcn.h>

namespace setuplib {

uintptr_t ModuleInstance = 0;
std::string SelectedModel;
std::string DriverInfoSection;
std::string ModelList;
std::string CopiedFiles;
bool SpoolerRestartFailed = false;

void AttachLibrary(uintptr_t moduleInstance) {
  SelectedModel.clear();
  DriverInfoSection.clear();
  ModelList.clear();
  ModuleInstance = moduleInstance;
}

namespace {

// Runs when a process loads the library. Defined after the globals, so they are made first.
struct LibraryAttach {
  LibraryAttach() {
    Dl_info info{};
    dladdr(reinterpret_cast<void*>(&AttachLibrary), &info);
    AttachLibrary(reinterpret_cast<uintptr_t>(info.dli_fbase));
  }
} libraryAttach;

}  // namespace

}  // namespace setuplib
