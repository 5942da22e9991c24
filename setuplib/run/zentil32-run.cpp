// Stands in for an installation program: loads the setup library by its file name, calls one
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

namespace {

int Usage() {
  std::fprintf(stderr,
               "usage: zentil32-run [--library PATH] Get32OSVer | Make32Printer | "
               "Make32PrinterUI INF-PATH [WITH-MONITOR]\n");
  return 2;
}

// The library beside this program unless another is named.
std::string DefaultLibrary(const char* argv0) {
  std::string path = argv0;
  const size_t slash = path.rfind('/');
  return (slash == std::string::npos ? std::string(".") : path.substr(0, slash)) +
         "/libzentil32.so";
}

}  // namespace

int main(int argc, char** argv) {
  int next = 1;
  std::string library = DefaultLibrary(argv[0]);
  if (next + 1 < argc && std::strcmp(argv[next], "--library") == 0) {
    library = argv[next + 1];
    next += 2;
  }
  if (next >= argc) return Usage();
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
