/*
 * Keeps one application object for the process and sends its help commands to WinHelp, returning
 * false without a call when no help file is set.
 */
#include "classlib/TApplication.h"

#include "classlib/Help.h"

TApplication& Application() {
  static TApplication application;
  return application;
}

bool TApplication::HelpCommand(uint32_t command, uintptr_t data, uintptr_t owner) const {
  if (HelpFile.empty()) return false;
  return WinHelp(owner, HelpFile, command, data);
}

bool TApplication::HelpContext(uint32_t context, uintptr_t owner) const {
  return HelpCommand(HELP_CONTEXT, context, owner);
}
