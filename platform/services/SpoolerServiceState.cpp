#include "platform/services/SpoolerServiceState.h"

#include <cstdlib>
#include <string>

#include "platform/Profile.h"
#include "platform/SystemRoot.h"
#include "platform/services/ServiceManager.h"

namespace platform {

namespace {

std::string StateFile() { return RootPath("spool/services.ini"); }

}  // namespace

uint32_t ReadSpoolerServiceState() {
  const std::string text = profile().GetString("Spooler", "State", "", 16, StateFile());
  char* end = nullptr;
  const unsigned long state = std::strtoul(text.c_str(), &end, 10);
  if (text.empty() || *end != '\0' || state < kServiceStopped || state > kServiceRunning) {
    return kServiceRunning;
  }
  return static_cast<uint32_t>(state);
}

bool WriteSpoolerServiceState(uint32_t state) {
  return profile().WriteString("Spooler", std::string("State"), std::to_string(state),
                               StateFile());
}

}  // namespace platform
