/*
 * Builds the ordered list of paths to try for the setup library, then loads the first one that
 * dlopen accepts and keeps each earlier candidate's dlerror text. SetupLibraryCandidates feeds the
 * SetupLibrary constructor. Export looks up symbols in the loaded module, and the destructor
 * closes that module.
 */
#include "cli/SetupLibrary.h"

#include <dlfcn.h>

#include <climits>
#include <cstdlib>

#include "setuplib/run/LibraryLocation.h"

using namespace setuplib;

namespace cli {
namespace {

// The path with every link resolved, empty when it does not exist.
std::string Resolved(const char* path) {
  char resolved[PATH_MAX];
  return ::realpath(path, resolved) != nullptr ? std::string(resolved) : std::string();
}

}  // namespace

std::vector<std::string> SetupLibraryCandidates(const std::optional<std::string>& named) {
  // A bare name gets "./" in front, because dlopen searches the library path for a name without a
  // slash; for example "lib.so" is tried as "./lib.so".
  if (named) return {named->find('/') == std::string::npos ? "./" + *named : *named};
  const std::string program = OwnExecutable();
  if (program.empty()) return {};
  std::vector<std::string> candidates = ::SetupLibraryCandidates(program);
  // The build folders: only for the program that runs where it was built.
  if (program.substr(0, program.rfind('/')) == Resolved(QZ_BUILD_FOLDER)) {
    candidates.push_back(std::string(QZ_SETUP_LIBRARY_BUILD_FOLDER "/") + kSetupLibraryName);
  }
  return candidates;
}

SetupLibrary::SetupLibrary(const std::vector<std::string>& candidates) {
  for (const std::string& candidate : candidates) {
    module_ = ::dlopen(candidate.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (module_ != nullptr) {
      path_ = candidate;
      // A success drops the messages from the candidates tried before, so Failures() lists
      // something only when no candidate loaded.
      failures_.clear();
      return;
    }
    const char* error = ::dlerror();
    failures_.push_back(error != nullptr ? error : candidate + ": not loaded");
  }
}

SetupLibrary::~SetupLibrary() {
  if (module_ != nullptr) ::dlclose(module_);
}

void* SetupLibrary::Export(const char* name) const {
  return module_ != nullptr ? ::dlsym(module_, name) : nullptr;
}

}  // namespace cli
