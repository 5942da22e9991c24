// The person at KESTRUP's boxes during qzutil download: the confirmation is answered with the
// memory choice of the command line, the settings-memory notice with OK, a fitness warning with
// OK only when --force was given; every other box (the outcome, the restart instructions) is
// answered OK. Every box is kept, so the command can report what the window would have said.
#pragma once

#include <string>
#include <vector>

#include "classlib/MessageBox.h"
#include "platform/ServiceSlot.h"
#include "updater/core/MessageDialog.h"

namespace cli {

class DownloadAnswers : public updater::TMessageDialog, public TMessageBoxHost {
 public:
  // Installs itself as the program's message box dialog and message box host while it lives.
  DownloadAnswers(bool initializeMemory, bool force);
  ~DownloadAnswers() override;

  // The boxes shown since the last Reset, in order (texts in code page 932).
  const std::vector<MessageBoxRequest>& Boxes() const { return boxes_; }
  // The fitness warning that was refused, empty when none was.
  const std::string& RefusedWarning() const { return refusedWarning_; }
  void Reset();

  // --- TMessageDialog: the confirmation ---
  int ShowMessageBox(uintptr_t owner, const std::string& text, int helpTopic, int iconFlag,
                     bool checked, const std::string& checkText) override;
  bool CheckBoxChecked() const override { return initializeMemory_; }

  // --- TMessageBoxHost ---
  int Show(const MessageBoxRequest& request) override;

 private:
  bool initializeMemory_;
  bool force_;
  std::vector<MessageBoxRequest> boxes_;
  std::string refusedWarning_;
  const platform::ScopedServiceReplacement<TMessageBoxHost> installed_;
};

}  // namespace cli
