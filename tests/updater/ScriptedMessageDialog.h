// Stands in for the person at the updater's message box dialog: records every showing and
// answers from a script (OK, leaving the check box as it was, once the script is used up).
// The test hands it to the window as its message box dialog.
#pragma once

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "updater/core/MessageDialog.h"

namespace testsupport {

using namespace updater;

class ScriptedMessageDialog : public TMessageDialog {
 public:
  struct Showing {
    std::string text, checkText;
    int helpTopic = 0, iconFlag = 0;
    bool checked = false;
  };
  struct Answer {
    int result = 1;
    std::optional<bool> check;  // the state the person leaves the check box in
  };

  void Script(Answer answer) { answers_.push_back(answer); }
  int ShowMessageBox(uintptr_t, const std::string& text, int helpTopic, int iconFlag, bool checked,
                     const std::string& checkText) override {
    shown.push_back({text, checkText, helpTopic, iconFlag, checked});
    if (whileOpen) whileOpen();
    checked_ = checked;
    Answer answer;
    if (!answers_.empty()) {
      answer = answers_.front();
      answers_.pop_front();
    }
    if (answer.check) checked_ = *answer.check;
    return answer.result;
  }
  bool CheckBoxChecked() const override { return checked_; }

  std::vector<Showing> shown;
  // Runs while the box is open (a printer list refresh, say).
  std::function<void()> whileOpen;

 private:
  std::deque<Answer> answers_;
  bool checked_ = false;
};

}  // namespace testsupport
