#include "setuplib/Globals.h"

// Constant-initialised, so they are ready before any load-time code of the library runs.
constinit uintptr_t ModuleInstance = 0;
constinit std::string SelectedModel;
constinit std::string DriverInfoSection;
constinit std::string ModelList;
constinit std::string CopiedFiles;
constinit bool SpoolerRestartFailed = false;

void AttachLibrary(uintptr_t moduleInstance) {
  SelectedModel.clear();
  DriverInfoSection.clear();
  ModelList.clear();
  ModuleInstance = moduleInstance;
}
