// Dialog 106, "プリンタの選択": the user picks the model to install from the INF file's list.
//
// ModelDialogProc is the dialog's behaviour; the window itself (a Qt form in the library, a
// script in tests) implements ModelDialogWindow and calls the procedure on its events.
#pragma once

#include <cstdint>
#include <string>

#include "platform/ServiceSlot.h"

namespace setuplib {

inline constexpr int kModelDialogId = 106;
inline constexpr int kModelPromptId = 1001;
inline constexpr int kModelListId = 1000;
inline constexpr int kButtonOk = 1;
inline constexpr int kButtonCancel = 2;
inline constexpr int kListDoubleClick = 2;  // the list box's double-click notification

// What the procedure does to the dialog's controls (texts in code page 932).
class ModelDialogWindow {
 public:
  virtual ~ModelDialogWindow() = default;
  virtual void AddListEntry(const std::string& text) = 0;
  virtual void SetListSelection(int index) = 0;
  virtual int ListSelection() const = 0;  // -1 when nothing is selected
  virtual std::string ListEntry(int index) const = 0;
  virtual void EndDialog(int result) = 0;
};

enum class DialogEvent { kInitDialog, kCommand, kClose };

// True when the event was handled. On initialisation fills the list from ModelList; OK or a
// double click in the list ends the dialog with the selected index (and sets SelectedModel);
// "ｷｬﾝｾﾙ" and the close box end it with -1.
bool ModelDialogProc(ModelDialogWindow& window, DialogEvent event, int controlId = 0,
                     int notification = 0);

// Shows dialog 106 modally and returns what the dialog ended with; -1 when it cannot be shown.
class ModelDialogHost {
 public:
  virtual ~ModelDialogHost() = default;
  virtual int ShowModelDialog(intptr_t ownerWindow, uintptr_t moduleInstance) = 0;
};

// The host in use. Its production implementation cannot show the dialog (it returns -1); the
// library's Qt layer puts its own host in the slot (setuplib/qt/QtHosts.cpp), a test a scripted
// one.
platform::ServiceSlot<ModelDialogHost>& ModelDialogHostSlot();
inline ModelDialogHost& ModelDialogs() { return ModelDialogHostSlot().Get(); }

}  // namespace setuplib
