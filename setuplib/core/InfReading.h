// Reading the driver's INF file as the INF installation does: the file is opened afresh for
// every single read and closed again.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace setuplib {

// With a key: the text of the section's first line with that key, copied into `destination` if
// it fits `size` with its terminator; its length with the terminator is returned. Without a
// key: the keys of all the section's lines joined by ",", as many as fit `size`; their total
// length is returned. A missing section or key gives 0 and leaves `destination` alone.
uint32_t InfReadLine(const std::string& section, const std::optional<std::string>& key,
                     std::string* destination, uint32_t size, const std::string& infPath);

// InfReadLine of the key; when that gives nothing, the key in the section that the section's
// "DataSection" names.
void InfReadValue(const std::string& infPath, const std::string& section, const std::string& key,
                  std::string* destination, uint32_t size);

// The language monitor line ("LanguageMonitor", else "ORVELLA_LMon_Setup"): 0, or 122 when it
// does not fit `size` (nothing copied then).
uint32_t GetLanguageMonitor(const std::string& infPath, const std::string& installSection,
                            std::string* destination, uint32_t size, uint32_t* length);

// A name that begins with a double quote loses it, and the last quote after it with everything
// that follows.
std::string StripQuotes(const std::string& name);

}  // namespace setuplib
