/*
 * Runs the updater under Qt: it installs a message box host, titles the application and sets the
 * dialogs' font, then builds the main window with its download host and both dialogs and returns
 * the event loop's exit code.
 */
#include "updater/KestrupProgram.h"

#include <QApplication>

#include "classlib/TApplication.h"
#include "classlib/qt/JapaneseFonts.h"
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
  // The dialogs' font; it also stands for the system's icon-title font of the message box dialog.
  QApplication::setFont(JapaneseFont(QStringLiteral("ＭＳ Ｐゴシック"), 9));
  int result = 0;
  {
    MainWindowForm window(std::move(arguments));
    TMainWindowDownloadHost downloadHost(window.Logic());
    TfrmPrntView progressDialog(downloadHost, &window);
    TDlgMsgBox messageDialog(&window);
    window.show();
    result = QApplication::exec();
  }
  // Cleared only after the block has ended, so the window and its dialogs are destroyed before
  // their message box host goes.
  SetMessageBoxHost(nullptr);
  return result;
}
