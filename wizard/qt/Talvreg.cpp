// TALVREG, the colour-registration wizard: the program's start. One copy per system root (a
// second start brings the page that is showing to the top and ends with exit code 1), the title,
// the forms in their order (the main window, the step page base, the six pages), the help topics
// in the program's folder, the message loop. The wizard starts from the main window once the loop
// runs and the program ends when the main window closes.
#include <QApplication>
#include <exception>

#include "classlib/MessageBox.h"
#include "classlib/TApplication.h"
#include "classlib/qt/QtProgram.h"
#include "wizard/core/WizardStrings.h"
#include "wizard/qt/AdjustmentPageForm.h"
#include "wizard/qt/ConfirmationPageForm.h"
#include "wizard/qt/IntroPageForm.h"
#include "wizard/qt/MainWindowForm.h"
#include "wizard/qt/OffsetPagesForm.h"
#include "wizard/qt/PrinterPageForm.h"

namespace wizard {

namespace {

constexpr char kMutexName[] = "OFFSETRV";

int RunWizardProgram(QApplication& app) {
  TfrmMainWindow frmMain;  // names the help file
  InstallHelpTopics(QStringLiteral(":/help/TALVREG.hlp"));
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

}  // namespace wizard

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  // The program ends when its main window closes, not when the last page does.
  app.setQuitOnLastWindowClosed(false);
  // Without a raise target the first copy raises its active modal window: the page showing.
  QtProgram program(wizard::kMutexName);
  Application().Title = wizard::WizardTitle();
  if (!program.StartSingleInstance()) return 1;

  int exitCode = 0;
  try {
    exitCode = wizard::RunWizardProgram(app);
  } catch (const std::exception& error) {
    ShowMessageBox(0, error.what(), Application().Title, MB_OK | MB_ICONERROR);
  }
  return exitCode;
}
