/*
 * Runs the updater inside a Qt application the caller has already made. It claims the single
 * instance, sets the title and help file, routes UI-thread calls through a Qt dispatcher, builds
 * the main window and its two download dialogs, and enters the message loop. Everything lives on
 * this stack frame, so it all outlasts exec().
 */
#include "updater/qt/KestrupProgram.h"

#include <QApplication>

#include "classlib/TApplication.h"
#include "classlib/qt/QtProgram.h"
#include "classlib/qt/QtThreadDispatcher.h"
#include "platform/System.h"
#include "updater/core/DownloadCommand.h"
#include "updater/core/UpdaterStrings.h"
#include "updater/qt/MainWindowForm.h"
#include "updater/qt/MessageDialogForm.h"
#include "updater/qt/ProgressDialogForm.h"

namespace updater {

int RunKestrup(std::vector<std::string> arguments) {
  QtProgram program(kUpdaterProgram);
  Application().Title = UpdaterTitle();
  // A second start has asked the first one to bring its window to the top.
  if (!program.StartSingleInstance()) return 1;
  Application().HelpFile = platform::system().GetProgramDirectory(kUpdaterProgram) + kHelpFileName;
  InstallUpdaterHelp();
  QtThreadDispatcher uiThread;
  platform::ScopedServiceReplacement uiThreadInPlace(ThreadDispatcherSlot(), uiThread);
  MainWindowForm window(std::move(arguments));
  // A later start's request to come to the top is answered with this window.
  program.SetRaiseTarget([&window] { return &window; });
  TMainWindowDownloadHost downloadHost(window.Logic());
  TfrmPrntView progressDialog(downloadHost, &window);
  TDlgMsgBox messageDialog(&window);
  window.Logic().SetDownloadDialogs(messageDialog, progressDialog);
  window.show();
  return QApplication::exec();
}

}  // namespace updater
