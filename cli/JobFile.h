// The bytes of a short job (TALVREG's pattern and registration jobs) as qzutil reports them: their
// SHA-256, and the job written to a file in place of the spooler (--dry-run).
#pragma once

#include <string>
#include <string_view>

namespace cli {

// SHA-256 in lower-case hex.
std::string Sha256Hex(std::string_view bytes);

// Writes the job to a host file whole or not at all: the bytes go to a temporary file beside the
// target that then replaces it, with the mode a new file gets. Returns the error number, 0 on
// success.
int WriteJobFile(const std::string& hostPath, std::string_view bytes);

}  // namespace cli
