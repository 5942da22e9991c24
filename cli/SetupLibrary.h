// ZENTIL32 loaded as an installation program loads it: by its file name, with dlopen, and its
// exports looked up by name. Without --library the library is looked for beside this program,
// then in ../${CMAKE_INSTALL_LIBDIR} relative to it (the installed layout), and, for a program
// that runs from its build folder, in the build folder of the library.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace cli {

inline constexpr char kSetupLibraryName[] = "libzentil32.so";

// The places looked at, in order: `named` alone when given (a name without a folder is taken in
// the working folder, never searched for), else the default places.
std::vector<std::string> SetupLibraryCandidates(const std::optional<std::string>& named);

class SetupLibrary {
 public:
  // Loads the first candidate that loads; Loaded() tells whether one did.
  explicit SetupLibrary(const std::vector<std::string>& candidates);
  ~SetupLibrary();
  SetupLibrary(const SetupLibrary&) = delete;
  SetupLibrary& operator=(const SetupLibrary&) = delete;

  bool Loaded() const { return module_ != nullptr; }
  const std::string& Path() const { return path_; }
  // Why each candidate did not load (dlerror), when none did.
  const std::vector<std::string>& Failures() const { return failures_; }
  // An export by name, null when the library has none.
  void* Export(const char* name) const;

 private:
  void* module_ = nullptr;
  std::string path_;
  std::vector<std::string> failures_;
};

}  // namespace cli
