// Message boxes as the programs' logic asks for them. The Qt layer shows them; a test scripts the
// answers and reads what was asked. Styles, icons and answers carry the original values.
#pragma once

#include <cstdint>
#include <string>

#include "platform/ServiceSlot.h"

inline constexpr uint32_t MB_OK = 0x0;
inline constexpr uint32_t MB_OKCANCEL = 0x1;
inline constexpr uint32_t MB_YESNO = 0x4;
inline constexpr uint32_t MB_ICONERROR = 0x10;  // also the stop icon
inline constexpr uint32_t MB_ICONQUESTION = 0x20;
inline constexpr uint32_t MB_ICONWARNING = 0x30;
inline constexpr uint32_t MB_ICONINFORMATION = 0x40;
inline constexpr uint32_t MB_DEFBUTTON2 = 0x100;  // the second button is the default
inline constexpr uint32_t MB_HELP = 0x4000;
// The parts of a style: the buttons, the icon, the default button.
inline constexpr uint32_t MB_TYPEMASK = 0xF;
inline constexpr uint32_t MB_ICONMASK = 0xF0;
inline constexpr uint32_t MB_DEFMASK = 0xF00;

inline constexpr int IDOK = 1;
inline constexpr int IDCANCEL = 2;
inline constexpr int IDYES = 6;
inline constexpr int IDNO = 7;

// One message box: texts in code page 932.
struct MessageBoxRequest {
  uintptr_t owner = 0;  // the owner window, 0 for none
  std::string text;
  std::string caption;
  uint32_t style = MB_OK;
  uint32_t helpContext = 0;
};

class TMessageBoxHost {
 public:
  virtual ~TMessageBoxHost() = default;
  // Shows the box modally and returns the button pressed.
  virtual int Show(const MessageBoxRequest& request) = 0;
};

// The answer of a box that nobody sees: its default button.
int UnattendedAnswer(uint32_t style);

// The process-wide host. Its production implementation answers every box with its default
// button without showing it (a program without a display still runs its logic); a windowed
// layer puts its own host in the slot, a test a scripted one.
platform::ServiceSlot<TMessageBoxHost>& MessageBoxHostSlot();
inline TMessageBoxHost& MessageBoxes() { return MessageBoxHostSlot().Get(); }

// Shorthand for the common case.
int ShowMessageBox(uintptr_t owner, const std::string& text, const std::string& caption,
                   uint32_t style);
