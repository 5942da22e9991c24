// Message boxes shown with Qt: caption, text, icon and buttons from the style, the answer as the
// button's id. Owned by the owner window when that is one of our widgets.
//
// When no display can be opened the box is answered with its default button without being shown,
// as in a process without any host: a library loaded by a console installer must not fail.
// The help button of MB_HELP is not shown.
#pragma once

#include "classlib/MessageBox.h"

class QtMessageBoxHost : public TMessageBoxHost {
 public:
  int Show(const MessageBoxRequest& request) override;
};
