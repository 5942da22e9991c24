// Stands in for an installation program: loads the setup library by its file name (beside the
// program, else in the library folder of its installed tree; --library names another), calls one
// export named on the command line and prints its result.
//
// Its exit statuses are those of the suite's table (qzutil(1)): 0 when the export ran (and, for
// Make32Printer, installed), 2 for a usage error, 16 when the configured spooler backend names
// none, 20 when Make32Printer returned 0 (nothing installed), 24 when the library could not be
// loaded or lacks the export.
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

#include "platform/spooler/SpoolerSelection.h"
#include "setuplib/run/LibraryLocation.h"

namespace {

// The numbers of the suite's table of exit statuses.
constexpr int kExitUsage = 2;
constexpr int kExitUnknownBackend = 16;
constexpr int kExitInstallFailed = 20;
constexpr int kExitSetupLibraryMissing = 24;

int Usage() {
  std::fprintf(stderr,
               "usage: zentil32-run [--library PATH] Get32OSVer | Make32Printer | "
               "Make32PrinterUI INF-PATH [WITH-MONITOR]\n");
  return kExitUsage;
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
  // The library would take auto silently; a misspelt backend must not install elsewhere.
  if (const auto unknown = platform::UnknownSpoolerBackend()) {
    std::fprintf(stderr,
                 "zentil32-run: %s does not name a spooler backend (use embedded, cups or auto)\n",
                 unknown->c_str());
    return kExitUnknownBackend;
  }
  if (library.empty()) {
    std::vector<std::string> tried;
    library = setuplib::FindSetupLibrary(&tried);
    if (library.empty()) {
      ReportMissingLibrary(tried);
      return kExitSetupLibraryMissing;
    }
  }
  const std::string exportName = argv[next++];

  void* module = dlopen(library.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (module == nullptr) {
    std::fprintf(stderr, "zentil32-run: %s\n", dlerror());
    return kExitSetupLibraryMissing;
  }
  void* entry = dlsym(module, exportName.c_str());
  if (entry == nullptr) {
    std::fprintf(stderr, "zentil32-run: no export %s\n", exportName.c_str());
    dlclose(module);
    return kExitSetupLibraryMissing;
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
  // Make32Printer returns 0 when it installed nothing (its log names the failed step).
  return exportName == "Make32Printer" && result == 0 ? kExitInstallFailed : 0;
}
