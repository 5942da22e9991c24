// Where the setup library puts files, and how it copies them there.
//
// Chosen here: names to copy are bare file names; one with a folder part
// (taken from a setup file, it could otherwise climb out of the setup or target folder) is
// refused.
#pragma once

#include <string>
#include <vector>

namespace setuplib {

enum class TargetKind { kInfFolder, kDriverFolder };

// The INF folder (registry value "DevicePath") or the printer-driver folder of the environment,
// with environment strings expanded.
bool GetTargetFolder(const std::string& environment, TargetKind kind, std::string* folder);

// Copies (moves, for "Windows NT x86") the names from the source folder into the target folder,
// from the last name to the first. True without copying when the folders are the same; false for
// an empty list or the first failure.
bool CopySetupFiles(const std::string& environment, const std::string& sourceFolder,
                    TargetKind kind, const std::vector<std::string>& names);

// Schedules the moves of the setup file's section "REMOVEFILES" for the next restart.
bool ScheduleFileMoves();

}  // namespace setuplib
