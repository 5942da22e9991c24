/*
 * Gives dialog 106 its behaviour on the shared globals: FillList turns ModelList into list
 * entries, and Choose copies the chosen entry into SelectedModel before ending the dialog with its
 * index. The host slot starts with NoModelDialog, so ShowModelDialog gives -1 until another host
 * is put in.
 */
#include "setuplib/core/ModelDialog.h"

#include "setuplib/core/Globals.h"
#include "setuplib/core/InfReading.h"

namespace setuplib {

namespace {

class NoModelDialog : public ModelDialogHost {
 public:
  int ShowModelDialog(intptr_t, uintptr_t) override { return -1; }
};

void FillList(ModelDialogWindow& window) {
  size_t start = 0;
  while (start < ModelList.size()) {
    size_t comma = ModelList.find(',', start);
    if (comma == std::string::npos) comma = ModelList.size();
    window.AddListEntry(
        StripQuotes(ModelList.substr(start, comma - start).substr(0, kSelectedModelMax)));
    start = comma + 1;
  }
  // Selection 0 is set even for an empty list, in which case ListSelection reports -1.
  window.SetListSelection(0);
}

void Choose(ModelDialogWindow& window) {
  const int index = window.ListSelection();
  // With nothing selected, SelectedModel keeps its value and the dialog ends with -1, which
  // Make32PrinterUI treats as a cancel.
  if (index >= 0) SelectedModel = window.ListEntry(index).substr(0, kSelectedModelMax);
  window.EndDialog(index);
}

}  // namespace

bool ModelDialogProc(ModelDialogWindow& window, DialogEvent event, int controlId,
                     int notification) {
  switch (event) {
    case DialogEvent::kInitDialog:
      FillList(window);
      return true;
    case DialogEvent::kClose:
      window.EndDialog(-1);
      return true;
    case DialogEvent::kCommand:
      if (controlId == kButtonOk ||
          (controlId == kModelListId && notification == kListDoubleClick)) {
        Choose(window);
      } else if (controlId == kButtonCancel) {
        window.EndDialog(-1);
      }
      return true;  // other commands are taken and ignored
  }
  return false;
}

platform::ServiceSlot<ModelDialogHost>& ModelDialogHostSlot() {
  // Function-local statics are built on first call, so the slot can be used by constructors that
  // run while the library loads.
  static NoModelDialog none;
  static platform::ServiceSlot<ModelDialogHost> slot(none);
  return slot;
}

}  // namespace setuplib
