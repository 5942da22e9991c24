// Splitting a profile value at its commas as the C library's strtok does: runs of commas separate
// fields, and leading and trailing commas give no empty field. The driver table and the window
// place are read this way.
#pragma once

#include <string>
#include <vector>

namespace updater {

std::vector<std::string> CommaFields(const std::string& text);

}  // namespace updater
