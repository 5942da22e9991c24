// Message boxes shown with Qt: caption, text, icon and buttons from the style, the answer as the
// button's id. Owned by the owner window when that is one of our widgets.
//
// When no display can be opened the box is answered with its default button without being shown,
// as in a process without any host: a library loaded by a console installer must not fail.
// MB_HELP adds a help button ("ヘルプ") that opens the application's help at the request's
// helpContext and leaves the box open; F1 does the same in every box (the original platform sends
// WM_HELP with the box's context to the owner, which opens its help file there). The help goes
// through Application().HelpContext, so a test's help host sees it.
#pragma once

#include "classlib/MessageBox.h"

class QtMessageBoxHost : public TMessageBoxHost {
 public:
  int Show(const MessageBoxRequest& request) override;
};
