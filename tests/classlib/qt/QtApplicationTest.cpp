/*
 * Checks EnsureQtApplication. Without a display it creates nothing, and message boxes get their
 * default button. With the offscreen platform it creates one QApplication and reuses it. When a
 * QCoreApplication already exists it refuses and leaves that object alone.
 */
#include "classlib/qt/QtApplication.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <cstdlib>

#include "classlib/qt/QtMessageBoxHost.h"

// Every scenario runs in a child process of its own: a process has at most one application
// object, and the environment decides what Qt may start.
namespace {

// All three variables are cleared so the test's surroundings cannot offer a display.
void ClearDisplayEnvironment() {
  unsetenv("QT_QPA_PLATFORM");
  unsetenv("DISPLAY");
  unsetenv("WAYLAND_DISPLAY");
}

void ExitWith(bool passed) { std::exit(passed ? 0 : 1); }

bool NoDisplayCreatesNothingAndAnswersBoxes() {
  ClearDisplayEnvironment();
  const bool ensured = EnsureQtApplication();
  QtMessageBoxHost host;
  MessageBoxRequest yesNo;
  yesNo.style = MB_YESNO | MB_ICONQUESTION;
  MessageBoxRequest okCancel;
  okCancel.style = MB_OKCANCEL;
  return !ensured && host.Show(yesNo) == IDYES && host.Show(okCancel) == IDOK &&
         QCoreApplication::instance() == nullptr;
}

bool DisplayCreatesOneApplication() {
  ClearDisplayEnvironment();
  // The offscreen platform lets Qt start a widget application without a real display.
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  const bool first = EnsureQtApplication();
  QCoreApplication* created = QCoreApplication::instance();
  const bool second = EnsureQtApplication();
  // The second call also succeeds but keeps the instance the first call created.
  return first && second && qobject_cast<QApplication*>(created) != nullptr &&
         QCoreApplication::instance() == created;
}

bool ConsoleApplicationIsLeftAlone() {
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  int argc = 1;
  char name[] = "host";
  char* argv[] = {name, nullptr};
  QCoreApplication console(argc, argv);
  // The existing object is a plain QCoreApplication, so the call returns false and that object
  // stays the instance.
  return !EnsureQtApplication() && QCoreApplication::instance() == &console;
}

TEST(EnsureQtApplication, WithoutADisplayCreatesNothingAndBoxesGetTheirDefaultButton) {
  // EXPECT_EXIT runs the scenario in a child process, and exit code 0 means every check in it
  // held.
  EXPECT_EXIT(ExitWith(NoDisplayCreatesNothingAndAnswersBoxes()), testing::ExitedWithCode(0), "");
}

TEST(EnsureQtApplication, CreatesOneApplicationWhenADisplayCanBeOpened) {
  EXPECT_EXIT(ExitWith(DisplayCreatesOneApplication()), testing::ExitedWithCode(0), "");
}

TEST(EnsureQtApplication, RefusesBesideAConsoleApplication) {
  EXPECT_EXIT(ExitWith(ConsoleApplicationIsLeftAlone()), testing::ExitedWithCode(0), "");
}

}  // namespace
