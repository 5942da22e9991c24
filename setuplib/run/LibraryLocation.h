// Where a program that loads the setup library by its file name finds it: beside the program
// first, then in the library folder of the tree the program is installed in
// (../<library folder>/libzentil32.so from the folder of the program's own executable).
#pragma once

#include <string>
#include <vector>

namespace setuplib {

// The running program's own file (as /proc/self/exe names it), empty when it cannot be read.
// Chosen here: the program's path, not argv[0], decides where to look: a program started through
// PATH has no folder in argv[0], and the current folder is no place to load a library from.
std::string OwnExecutable();

// The places looked at, in order, for the executable at programPath.
std::vector<std::string> SetupLibraryCandidates(const std::string& programPath);

// The first candidate that exists for the running program (its path as /proc/self/exe names it),
// or an empty string; tried receives every place looked at, for the message when none exists.
std::string FindSetupLibrary(std::vector<std::string>* tried);

}  // namespace setuplib
