// The copies that an install section's "CopyFiles" directives ask for.
//
// "CopyFiles" values name file-list sections, or a single file written "@name". A file-list
// line is "target name[, source name[, temporary name[, flags]]]" (the source name defaults to
// the target name); its folder is the section's entry in [DestinationDirs] ("dirid[, subfolder]"),
// else "DefaultDestDir", else the system directory (11). An "@name" file goes to
// "DefaultDestDir". Sources are read from the source root. Per-line flags are not read; the
// caller's copy style applies to every copy.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/setupapi/DirectoryIds.h"
#include "platform/setupapi/FileQueue.h"
#include "platform/setupapi/InfParser.h"

namespace platform {

// False with the last error set, and nothing added: kErrorSectionNotFound for a missing install
// or file-list section, kErrorInvalidName for a name that is not bare or a subfolder that
// climbs out, kErrorPathNotFound for a directory identifier that is neither standard nor set.
bool CollectSectionCopies(const InfData& inf, const DirectoryIds& ids, const std::string& section,
                          const std::string& sourceRoot, uint32_t style,
                          std::vector<QueuedCopy>* copies);

}  // namespace platform
