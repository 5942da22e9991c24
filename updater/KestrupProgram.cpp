#include "updater/KestrupProgram.h"

#include <QApplication>

#include "classlib/TApplication.h"
#include "classlib/qt/QtMessageBoxHost.h"
#include "classlib/qt/QtThreadDispatcher.h"
#include "updater/DlgMsgForm.h"
#include "updater/PrnviewForm.h"
#include "updater/Unit1Download.h"
#include "updater/Unit1Form.h"
#include "updater/UpdaterStrings.h"

int RunKestrup(std::vector<std::string> arguments) {
  QtThreadDispatcher uiThread;
  QtMessageBoxHost messageBoxes;
  SetMessageBoxHost(&messageBoxes);
  Application().Title = UpdaterTitle();
  int result = 0;
  {
    MainWindowForm window(std::move(arguments));
    TMainWindowDownloadHost downloadHost(window.Logic());
    TfrmPrntView progressDialog(downloadHost, &window);
    TDlgMsgBox messageDialog(&window);
    window.show();
    result = QApplication::exec();
  }
  SetMessageBoxHost(nullptr);
  return result;
}
