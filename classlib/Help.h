// The help (WinHelp) as the programs' logic asks for it: a help file, a command and its datum.
// The Qt layer shows the topics in its help viewer (classlib/qt/QtHelpViewer.h); a test puts a
// host of its own in the slot and reads the requests. The logic usually goes through the
// application object (`Application().HelpContext(1001)`, `Application().HelpCommand(HELP_CONTEXT,
// 0)`), which names the help file `Application().HelpFile`.
//
// The help file on this system: `HelpFile` names a folder (kept under the original file name,
// e.g. "C:\PROGRAMS\KESTRUP\KESTRUP.HLP"), which holds one HTML page per topic, named by the
// decimal context number ("1001.html"), and the contents page "contents.html". Pages are UTF-8.
// A context without a page of its own shows the contents page.
//
// The topics in English lie page for page beside them in the folder "en" of the help folder
// ("KESTRUP.HLP/en/1001.html"), and are the ones shown when the language of the process
// (platform/Language.h) is English. Under English a context without an English page shows its
// Japanese page, and a context without either the English contents page.
#pragma once

#include <cstdint>
#include <string>

#include "platform/ServiceSlot.h"

// The commands of the original platform's WinHelp that the programs use, with their values.
inline constexpr uint32_t HELP_CONTEXT = 0x0001;   // datum: the context number
inline constexpr uint32_t HELP_QUIT = 0x0002;      // closes the help window
inline constexpr uint32_t HELP_CONTENTS = 0x0003;  // the contents page (also HELP_INDEX)
inline constexpr uint32_t HELP_INDEX = 0x0003;
inline constexpr uint32_t HELP_FINDER = 0x000B;  // the contents page as well

struct HelpRequest {
  uintptr_t owner = 0;   // the window that asks, 0 for none
  std::string helpFile;  // code page 932, a Windows or POSIX path
  uint32_t command = HELP_CONTEXT;
  uintptr_t data = 0;
};

class THelpHost {
 public:
  virtual ~THelpHost() = default;
  // Opens the help as asked; false when the help could not be shown. Called on the UI thread.
  virtual bool Show(const HelpRequest& request) = 0;
};

// The process-wide host. Its production implementation shows nothing and returns false (a
// program without a display still runs its logic); the Qt layer puts its viewer in the slot.
platform::ServiceSlot<THelpHost>& HelpHostSlot();
inline THelpHost& HelpHost() { return HelpHostSlot().Get(); }

// WinHelp: one request to the installed host.
bool WinHelp(uintptr_t owner, const std::string& helpFile, uint32_t command, uintptr_t data);

// The page of a request inside the help folder: "<context>.html" for HELP_CONTEXT,
// "contents.html" for the contents commands, empty for HELP_QUIT and unknown commands.
std::string HelpTopicFileName(uint32_t command, uintptr_t data);
inline constexpr const char* kHelpContentsFileName = "contents.html";
// The folder of the English topics inside the help folder.
inline constexpr const char* kHelpEnglishFolderName = "en";
