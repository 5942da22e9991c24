// KESTRUP, the firmware updater: one instance per system root, the application's title and help
// file, the main window, the message loop.
#include <QApplication>
#include <string>
#include <vector>

#include "classlib/TApplication.h"
#include "classlib/qt/QtProgram.h"
#include "platform/System.h"
#include "updater/Unit1Form.h"
#include "updater/UpdaterStrings.h"

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  QtProgram program(kUpdaterProgram);
  Application().Title = UpdaterTitle();
  // A second start has asked the first one to bring its window to the top.
  if (!program.StartSingleInstance()) return 1;
  Application().HelpFile = platform::system().GetProgramDirectory(kUpdaterProgram) + kHelpFileName;
  InstallUpdaterHelp();
  // Arguments stay the host's bytes, so that a package path opens whatever its encoding.
  std::vector<std::string> arguments(argv + 1, argv + argc);
  MainWindowForm window(std::move(arguments));
  program.SetRaiseTarget([&window] { return &window; });
  window.show();
  return application.exec();
}
