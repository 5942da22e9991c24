// Puts the Qt message boxes and the Qt model dialog in place when the library is loaded, and
// hands the slots back when it is unloaded. Nothing of Qt starts here: each host opens the
// application only when it first shows something, and answers without a window when no display
// can be opened.
#include "classlib/qt/QtMessageBoxHost.h"
#include "setuplib/qt/ModelDialogForm.h"

namespace setuplib {

namespace {

struct QtHosts {
  QtMessageBoxHost messageBoxes;
  QtModelDialogHost modelDialog;
  platform::ScopedServiceReplacement<TMessageBoxHost> messageBoxesInPlace{MessageBoxHostSlot(),
                                                                          messageBoxes};
  platform::ScopedServiceReplacement<ModelDialogHost> modelDialogInPlace{ModelDialogHostSlot(),
                                                                         modelDialog};
};

QtHosts hosts;

}  // namespace

}  // namespace setuplib
