// The setup library's process-wide state. The exports run one at a time on the installation
// program's thread, so nothing here is locked.
#pragma once

#include <cstdint>
#include <string>

namespace setuplib {

extern uintptr_t ModuleInstance;       // the library's own module, where dialog 106 lives
extern std::string SelectedModel;      // the model chosen in dialog 106 (at most 263 characters)
extern std::string DriverInfoSection;  // the setup INI section that describes the driver
extern std::string ModelList;          // model names from the INF file, comma-separated
extern std::string CopiedFiles;        // every file the last file queue copied, each with ","
extern bool SpoolerRestartFailed;      // stopping or starting the spooler reported an error

inline constexpr size_t kSelectedModelMax = 263;
inline constexpr size_t kDriverInfoSectionMax = 127;
inline constexpr size_t kModelListMax = 4159;

// What the library does when a process loads it.
void AttachLibrary(uintptr_t moduleInstance);

}  // namespace setuplib
