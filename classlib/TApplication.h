// The application object as the programs' logic sees it: its title (the caption of every window
// and message box) and its help file. The Qt layer's application object fills it in.
#pragma once

#include <string>

struct TApplication {
  std::string Title;     // code page 932
  std::string HelpFile;  // a name in the program's folder
};

TApplication& Application();
