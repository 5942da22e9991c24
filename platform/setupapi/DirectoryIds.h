// Directory identifiers of one INF file: the standard ones (see SetupApi.h) and those a caller
// sets, such as 66000 for the printer-driver folder.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>

namespace platform {

class DirectoryIds {
 public:
  // False (the last error 87) for an identifier below kDirIdUser; an empty folder forgets it.
  bool Set(uint32_t id, const std::string& directory);
  // The folder, or nothing for an identifier neither standard nor set.
  std::optional<std::string> Resolve(uint32_t id) const;

 private:
  std::map<uint32_t, std::string> custom_;
};

}  // namespace platform
