/*
 * Returns the top-level window holding the Qt widget with that id, or null for 0, for unknown ids,
 * or with no QApplication.
 */
#include "classlib/qt/OwnerWindow.h"

#include <QApplication>

QWidget* WidgetForWindowId(uintptr_t windowId) {
  if (windowId == 0 || qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr) {
    return nullptr;
  }
  QWidget* widget = QWidget::find(static_cast<WId>(windowId));
  return widget != nullptr ? widget->window() : nullptr;
}
