/*
 * Routes WinHelp requests to the help host in the slot, which by default shows nothing and reports
 * false, and maps a request to its page name in the help folder.
 */
#include "classlib/Help.h"

namespace {

class NoHelp : public THelpHost {
 public:
  bool Show(const HelpRequest&) override { return false; }
};

}  // namespace

platform::ServiceSlot<THelpHost>& HelpHostSlot() {
  static NoHelp none;
  static platform::ServiceSlot<THelpHost> slot(none);
  return slot;
}

bool WinHelp(uintptr_t owner, const std::string& helpFile, uint32_t command, uintptr_t data) {
  HelpRequest request;
  request.owner = owner;
  request.helpFile = helpFile;
  request.command = command;
  request.data = data;
  return HelpHost().Show(request);
}

std::string HelpTopicFileName(uint32_t command, uintptr_t data) {
  switch (command) {
    case HELP_CONTEXT:
      // Only the low 32 bits of the datum count: a datum of 1001 gives "1001.html".
      return std::to_string(static_cast<uint32_t>(data)) + ".html";
    case HELP_CONTENTS:
    case HELP_FINDER:
      return kHelpContentsFileName;
    default:
      return {};
  }
}
