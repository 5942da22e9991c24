// The updater program inside a Qt application that the caller has made: one instance per system
// root, the application's title and help file, the main window, the progress dialog and the
// message box dialog (made in this order), and the message loop; the download worker's calls to
// the UI thread are served by that loop. The program's main and the scenario test start it alike.
#pragma once

#include <string>
#include <vector>

namespace updater {

// `arguments`: the command line without the program name, as the host's bytes. Returns the exit
// code once the message loop has ended.
int RunKestrup(std::vector<std::string> arguments);

}  // namespace updater
