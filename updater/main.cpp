// KESTRUP, the firmware updater: one instance per system root, the application's title and help
// file, the main window, the progress dialog and the message box dialog, the message loop. The
// download worker's calls to the UI thread are served by the message loop.
#include <QApplication>
#include <string>
#include <vector>

#include "classlib/TApplication.h"
#include "classlib/qt/QtMessageBoxHost.h"
#include "classlib/qt/QtThreadDispatcher.h"
#include "updater/DlgMsgForm.h"
#include "updater/PrnviewForm.h"
#include "updater/Unit1Download.h"
#include "updater/Unit1Form.h"
#include "updater/UpdaterStrings.h"

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  QtThreadDispatcher uiThread;
  QtMessageBoxHost messageBoxes;
  SetMessageBoxHost(&messageBoxes);
  Application().Title = UpdaterTitle();
  // Arguments stay the host's bytes, so that a package path opens whatever its encoding.
  std::vector<std::string> arguments(argv + 1, argv + argc);
  MainWindowForm window(std::move(arguments));
  TMainWindowDownloadHost downloadHost(window.Logic());
  TfrmPrntView progressDialog(downloadHost, &window);
  TDlgMsgBox messageDialog(&window);
  window.show();
  const int result = application.exec();
  SetMessageBoxHost(nullptr);
  return result;
}
