// Stands in for the user at message boxes: records every box asked for and answers from a script
// (IDOK once the script is used up). A test puts it in MessageBoxHostSlot() with a
// platform::ScopedServiceReplacement.
#pragma once

#include <deque>
#include <vector>

#include "classlib/MessageBox.h"

namespace testsupport {

class ScriptedMessageBoxes : public TMessageBoxHost {
 public:
  void Answer(int button) { answers_.push_back(button); }
  int Show(const MessageBoxRequest& request) override {
    shown.push_back(request);
    if (answers_.empty()) return IDOK;
    const int answer = answers_.front();
    answers_.pop_front();
    return answer;
  }

  std::vector<MessageBoxRequest> shown;

 private:
  std::deque<int> answers_;
};

}  // namespace testsupport
