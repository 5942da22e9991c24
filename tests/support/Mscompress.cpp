#include "tests/support/Mscompress.h"

#include <cstdlib>
#include <stdexcept>

#include "tests/support/TempRoot.h"

namespace testsupport {

std::string WriteCompressed(const std::string& hostPath, const std::string& content) {
  WriteFile(hostPath, content);
  const std::string command = "mscompress '" + hostPath + "' >/dev/null 2>&1";
  if (std::system(command.c_str()) != 0) throw std::runtime_error("mscompress failed: " + hostPath);
  return hostPath + "_";
}

}  // namespace testsupport
