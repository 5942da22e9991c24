// Stands in for the user at dialog 106: the dialog procedure runs against a list kept here, and
// the scripted choice is made (a model by its index, or "ｷｬﾝｾﾙ"). A test puts it in
// ModelDialogHostSlot() with a platform::ScopedServiceReplacement.
#pragma once

#include <string>
#include <vector>

#include "setuplib/core/ModelDialog.h"

namespace testsupport {

using namespace setuplib;

class ScriptedModelDialog : public ModelDialogHost, public ModelDialogWindow {
 public:
  static constexpr int kCancel = -1;

  int choice = 0;  // the index chosen with "OK", or kCancel
  int shown = 0;
  std::vector<std::string> entries;  // what the list showed the last time

  int ShowModelDialog(intptr_t, uintptr_t) override {
    ++shown;
    entries.clear();
    selection_ = -1;
    result_ = -100;
    ModelDialogProc(*this, DialogEvent::kInitDialog);
    if (choice == kCancel) {
      ModelDialogProc(*this, DialogEvent::kCommand, kButtonCancel);
    } else {
      if (choice < static_cast<int>(entries.size())) selection_ = choice;
      ModelDialogProc(*this, DialogEvent::kCommand, kButtonOk);
    }
    return result_;
  }

  void AddListEntry(const std::string& text) override { entries.push_back(text); }
  void SetListSelection(int index) override {
    selection_ = index < static_cast<int>(entries.size()) ? index : -1;
  }
  int ListSelection() const override { return selection_; }
  std::string ListEntry(int index) const override { return entries.at(index); }
  void EndDialog(int result) override { result_ = result; }

 private:
  int selection_ = -1;
  int result_ = -100;
};

}  // namespace testsupport
