// TALVREG, the colour-registration wizard: the program's start. The title, the forms in their
// order (the main window, the step page base, the six pages), the message loop. The wizard starts
// from the main window once the loop runs and the program ends when the main window closes.
#include <QApplication>
#include <exception>

#include "classlib/MessageBox.h"
#include "classlib/TApplication.h"
#include "classlib/qt/JapaneseFonts.h"
#include "classlib/qt/QtMessageBoxHost.h"
#include "platform/CodePage.h"
#include "wizard/FrmmainwForm.h"
#include "wizard/Frmstep1.h"
#include "wizard/Frmstep2.h"
#include "wizard/Frmstep3.h"
#include "wizard/Frmstep4.h"
#include "wizard/Frmstep6.h"

namespace {

constexpr char kTitleUtf8[] = "ORVELLA Color Lumetra QZ色ズレ調整";

int RunWizardProgram(QApplication& app) {
  TfrmMainWindow frmMain;
  frmMain.FormCreate();
  // The pages in their order, each made once and kept for the whole run.
  auto frmOffset0 = CreatePage<TfrmOffset0>(&frmMain);
  auto frmOffset1 = CreatePage<TfrmOffset1>(&frmMain);
  auto frmOffset2 = CreatePage<TfrmOffset2>(&frmMain);
  auto frmOffset3 = CreatePage<TfrmOffset3>(&frmMain);
  auto frmOffset4 = CreatePage<TfrmOffset4>(frmMain.Driver(), &frmMain);
  auto frmOffset5 = CreatePage<TfrmOffset5>(frmMain.Driver(), &frmMain);
  auto frmOffset6 = CreatePage<TfrmOffset6>(frmMain.Driver(), &frmMain);

  WizardPageSet pages;
  pages.Steps[1] = frmOffset1.get();
  pages.Steps[2] = frmOffset2.get();
  pages.Steps[3] = frmOffset3.get();
  pages.Steps[4] = frmOffset4.get();
  pages.Steps[5] = frmOffset5.get();
  pages.Steps[6] = frmOffset6.get();
  pages.Printer = frmOffset2.get();
  pages.Adjustment = frmOffset3.get();
  pages.OffsetX = frmOffset4.get();
  pages.OffsetY = frmOffset5.get();
  frmMain.Driver().SetPages(pages);

  return app.exec();
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  // The program ends when its main window closes, not when the last page does.
  app.setQuitOnLastWindowClosed(false);
  app.setFont(JapaneseFont(QStringLiteral("ＭＳ Ｐゴシック"), 9));
  QtMessageBoxHost messageBoxes;
  SetMessageBoxHost(&messageBoxes);

  Application().Title = platform::Utf8ToCp932(kTitleUtf8);
  int exitCode = 0;
  try {
    exitCode = RunWizardProgram(app);
  } catch (const std::exception& error) {
    ShowMessageBox(0, error.what(), Application().Title, MB_OK | MB_ICONERROR);
  }
  SetMessageBoxHost(nullptr);
  return exitCode;
}
