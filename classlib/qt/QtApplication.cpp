#include "classlib/qt/QtApplication.h"

#include <QApplication>
#include <cstdlib>

#include "classlib/qt/JapaneseFonts.h"

namespace {

bool IsSet(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr && *value != '\0';
}

bool DisplayAvailable() {
  return IsSet("QT_QPA_PLATFORM") || IsSet("DISPLAY") || IsSet("WAYLAND_DISPLAY");
}

QApplication* CreateApplication() {
  // QApplication keeps references to argc and argv for its whole life.
  static int argc = 1;
  static char name[] = "qz";
  static char* argv[] = {name, nullptr};
  // Never destroyed: the host may still hold widgets, and tearing Qt down at exit or at library
  // unload would pull it from under them.
  auto* application = new QApplication(argc, argv);
  application->setFont(JapaneseFont(QStringLiteral("ＭＳ Ｐゴシック"), 9));
  return application;
}

}  // namespace

bool EnsureQtApplication() {
  QCoreApplication* existing = QCoreApplication::instance();
  // A console-only application cannot show widgets, and a second application is not allowed.
  if (existing != nullptr) return qobject_cast<QApplication*>(existing) != nullptr;
  if (!DisplayAvailable()) return false;
  CreateApplication();
  return true;
}
