// The application object as the programs' logic sees it: its title (the caption of every window
// and message box), its help file and its help commands. The Qt layer's application object fills
// it in (classlib/qt/QtProgram.h).
#pragma once

#include <cstdint>
#include <string>

struct TApplication {
  std::string Title;     // code page 932
  std::string HelpFile;  // the help file's path, usually in the program's folder (classlib/Help.h)

  // Opens the help file with a WinHelp command (classlib/Help.h); false when it could not be
  // shown or no help file is set. `owner` is the asking window, 0 for none.
  bool HelpCommand(uint32_t command, uintptr_t data, uintptr_t owner = 0) const;
  // HelpCommand(HELP_CONTEXT, context).
  bool HelpContext(uint32_t context, uintptr_t owner = 0) const;
};

TApplication& Application();
