// Stands in for the help viewer: records every help request (file, command, context). Answers
// `result` (true: the help was shown). A test puts it in HelpHostSlot() with a
// platform::ScopedServiceReplacement.
#pragma once

#include <vector>

#include "classlib/Help.h"

namespace testsupport {

class ScriptedHelp : public THelpHost {
 public:
  bool Show(const HelpRequest& request) override {
    shown.push_back(request);
    return result;
  }

  std::vector<HelpRequest> shown;
  bool result = true;
};

}  // namespace testsupport
