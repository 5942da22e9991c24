// Stands in for the help viewer: records every help request (file, command, context). Installed
// for its lifetime. Answers `result` (true: the help was shown).
#pragma once

#include <vector>

#include "classlib/Help.h"

namespace testsupport {

class ScriptedHelp : public THelpHost {
 public:
  ScriptedHelp() { SetHelpHost(this); }
  ~ScriptedHelp() override { SetHelpHost(nullptr); }

  bool Show(const HelpRequest& request) override {
    shown.push_back(request);
    return result;
  }

  std::vector<HelpRequest> shown;
  bool result = true;
};

}  // namespace testsupport
