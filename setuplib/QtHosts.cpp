// Puts the Qt message boxes and the Qt model dialog in place when the library is loaded. Nothing
// of Qt starts here: each host opens the application only when it first shows something, and
// answers without a window when no display can be opened.
#include "classlib/qt/QtMessageBoxHost.h"
#include "setuplib/ModelDialogForm.h"

namespace {

struct QtHosts {
  QtHosts() {
    SetMessageBoxHost(&messageBoxes);
    SetModelDialogHost(&modelDialog);
  }
  ~QtHosts() {
    SetModelDialogHost(nullptr);
    SetMessageBoxHost(nullptr);
  }
  QtMessageBoxHost messageBoxes;
  QtModelDialogHost modelDialog;
};

QtHosts hosts;

}  // namespace
