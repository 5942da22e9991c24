// Stands in for an installation program: loads the setup library by its file name (beside the
// program, else in the library folder of its installed tree; --library names another), calls one
// export named on the command line and prints its result.
//
//   zentil32-run [--library PATH] Get32OSVer
//   zentil32-run [--library PATH] Make32Printer
//   zentil32-run [--library PATH] Make32PrinterUI INF-PATH [WITH-MONITOR]
#include <dlfcn.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "setuplib/run/LibraryLocation.h"

namespace {

int Usage() {
  std::fprintf(stderr,
               "usage: zentil32-run [--library PATH] Get32OSVer | Make32Printer | "
               "Make32PrinterUI INF-PATH [WITH-MONITOR]\n");
  return 2;
}

void ReportMissingLibrary(const std::vector<std::string>& tried) {
  std::fprintf(stderr, "zentil32-run: libzentil32.so not found; looked at:\n");
  for (const std::string& place : tried) std::fprintf(stderr, "  %s\n", place.c_str());
}

}  // namespace

int main(int argc, char** argv) {
  int next = 1;
  std::string library;
  if (next + 1 < argc && std::strcmp(argv[next], "--library") == 0) {
    library = argv[next + 1];
    next += 2;
  }
  if (next >= argc) return Usage();
  if (library.empty()) {
    std::vector<std::string> tried;
    library = setuplib::FindSetupLibrary(&tried);
    if (library.empty()) {
      ReportMissingLibrary(tried);
      return 1;
    }
  }
  const std::string exportName = argv[next++];

  void* module = dlopen(library.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (module == nullptr) {
    std::fprintf(stderr, "zentil32-run: %s\n", dlerror());
    return 1;
  }
  void* entry = dlsym(module, exportName.c_str());
  if (entry == nullptr) {
    std::fprintf(stderr, "zentil32-run: no export %s\n", exportName.c_str());
    dlclose(module);
    return 1;
  }
  long long result = 0;
  if (exportName == "Get32OSVer") {
    result = reinterpret_cast<uint32_t (*)()>(entry)();
  } else if (exportName == "Make32Printer") {
    result = reinterpret_cast<int32_t (*)()>(entry)();
  } else if (exportName == "Make32PrinterUI") {
    if (next >= argc) return Usage();
    const char* infPath = argv[next++];
    const int32_t withMonitor = next < argc ? std::atoi(argv[next]) : 1;
    result = reinterpret_cast<int32_t (*)(intptr_t, const char*, int32_t)>(entry)(0, infPath,
                                                                                  withMonitor);
  } else {
    dlclose(module);
    return Usage();
  }
  std::printf("%s = %lld (0x%04llX)\n", exportName.c_str(), result,
              static_cast<unsigned long long>(result) & 0xFFFFFFFFull);
  dlclose(module);
  return 0;
}
