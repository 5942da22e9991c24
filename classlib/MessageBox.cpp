/*
 * Forwards message box requests to the host in the slot; the default host answers with the box's
 * default button without showing anything.
 */
#include "classlib/MessageBox.h"

namespace {

class UnattendedHost : public TMessageBoxHost {
 public:
  int Show(const MessageBoxRequest& request) override { return UnattendedAnswer(request.style); }
};

}  // namespace

int UnattendedAnswer(uint32_t style) {
  // Example: MB_YESNO | MB_DEFBUTTON2 is 0x104, so type 0x4 with default 0x100 gives IDNO; button
  // types other than OK/Cancel and Yes/No give IDOK.
  const bool second = (style & MB_DEFMASK) == MB_DEFBUTTON2;
  switch (style & MB_TYPEMASK) {
    case MB_OKCANCEL:
      return second ? IDCANCEL : IDOK;
    case MB_YESNO:
      return second ? IDNO : IDYES;
    default:
      return IDOK;
  }
}

platform::ServiceSlot<TMessageBoxHost>& MessageBoxHostSlot() {
  static UnattendedHost unattended;
  static platform::ServiceSlot<TMessageBoxHost> slot(unattended);
  return slot;
}

int ShowMessageBox(uintptr_t owner, const std::string& text, const std::string& caption,
                   uint32_t style) {
  MessageBoxRequest request;
  request.owner = owner;
  request.text = text;
  request.caption = caption;
  request.style = style;
  return MessageBoxes().Show(request);
}
