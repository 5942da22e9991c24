// Where a program that loads the setup library by its file name finds it: beside the program
// first, then in the library folder of the tree the program is installed in
// (../<library folder>/libzentil32.so from the folder of the program's own executable).
#pragma once

#include <string>
#include <vector>

// The places looked at, in order, for the executable at programPath.
std::vector<std::string> SetupLibraryCandidates(const std::string& programPath);

// The first candidate that exists for the running program (its path as /proc/self/exe names it),
// or an empty string; tried receives every place looked at, for the message when none exists.
std::string FindSetupLibrary(std::vector<std::string>* tried);
