// The hosts the library installs when it is loaded, in a process that has no display (as when a
// console installation program loads the library): nothing of Qt may start, and nothing may end
// the process.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <cstdlib>

#include "classlib/qt/QtMessageBoxHost.h"
#include "setuplib/core/Globals.h"
#include "setuplib/qt/ModelDialogForm.h"

using namespace setuplib;

namespace {

bool HostsInstalledAndSilent() {
  unsetenv("QT_QPA_PLATFORM");
  unsetenv("DISPLAY");
  unsetenv("WAYLAND_DISPLAY");
  const bool installed = dynamic_cast<QtModelDialogHost*>(&ModelDialogs()) != nullptr &&
                         dynamic_cast<QtMessageBoxHost*>(&MessageBoxes()) != nullptr;
  ModelList = "A,B";
  const int dialog = ModelDialogs().ShowModelDialog(0, 0);
  const int box = ShowMessageBox(0, "x", "y", MB_OK | MB_ICONERROR);
  return installed && dialog == -1 && box == IDOK && SelectedModel.empty() &&
         QCoreApplication::instance() == nullptr;
}

TEST(QtHosts, InstalledAtLoadAndSilentWithoutADisplay) {
  EXPECT_EXIT(std::exit(HostsInstalledAndSilent() ? 0 : 1), testing::ExitedWithCode(0), "");
}

}  // namespace
