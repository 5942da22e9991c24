/*
 * Screen cursors go to the application's override cursor, with overriding_ recording whether one
 * level of it is ours, so set, change and restore keep that one level. Window cursors are set on
 * the widget. A call made off the UI thread is queued to this object, which lives on the UI
 * thread. An application-wide event filter drops the hourglass at the next mouse move.
 */
#include "classlib/qt/QtCursorHost.h"

#include <QApplication>
#include <QCursor>
#include <QEvent>
#include <QThread>
#include <QWidget>

#include "classlib/qt/OwnerWindow.h"

namespace {

bool OnUiThread() {
  QCoreApplication* application = QCoreApplication::instance();
  // Without an application no thread counts as the UI thread, so every call is queued.
  return application != nullptr && QThread::currentThread() == application->thread();
}

}  // namespace

Qt::CursorShape CursorShapeFor(TCursor cursor) {
  switch (cursor) {
    // Every cursor other than the hourglass shows as the arrow.
    case crHourGlass:
      return Qt::WaitCursor;
    default:
      return Qt::ArrowCursor;
  }
}

QtCursorHost::QtCursorHost() {
  if (QCoreApplication::instance() != nullptr) {
    // Moved to the application's thread so that queued calls to this object run there, even when
    // it is built on another thread.
    moveToThread(QCoreApplication::instance()->thread());
    QCoreApplication::instance()->installEventFilter(this);
  }
}

QtCursorHost::~QtCursorHost() {
  // Gives back our one override level, if we still hold it.
  if (overriding_ && qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr) {
    QApplication::restoreOverrideCursor();
  }
}

void QtCursorHost::ShowScreenCursor(TCursor cursor) {
  if (OnUiThread()) {
    ApplyScreenCursor(cursor);
  } else {
    QMetaObject::invokeMethod(
        this, [this, cursor] { ApplyScreenCursor(cursor); }, Qt::QueuedConnection);
  }
}

void QtCursorHost::ApplyScreenCursor(TCursor cursor) {
  if (qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr) return;
  if (cursor == crDefault) {
    if (overriding_) QApplication::restoreOverrideCursor();
    overriding_ = false;
  } else if (overriding_) {
    QApplication::changeOverrideCursor(QCursor(CursorShapeFor(cursor)));
  } else {
    QApplication::setOverrideCursor(QCursor(CursorShapeFor(cursor)));
    overriding_ = true;
  }
}

void QtCursorHost::ShowWindowCursor(uintptr_t window, TCursor cursor) {
  // The id is resolved when the lambda runs on the UI thread, so a window that is gone by then is
  // skipped.
  auto apply = [window, cursor] {
    QWidget* widget = WidgetForWindowId(window);
    if (widget == nullptr) return;
    if (cursor == crDefault) {
      widget->unsetCursor();
    } else {
      widget->setCursor(CursorShapeFor(cursor));
    }
  };
  if (OnUiThread()) {
    apply();
  } else {
    QMetaObject::invokeMethod(this, apply, Qt::QueuedConnection);
  }
}

bool QtCursorHost::eventFilter(QObject* watched, QEvent* event) {
  // Acts only while our override is on and the recorded screen cursor is not crDefault.
  if (overriding_ && event->type() == QEvent::MouseMove && ScreenCursor() != crDefault) {
    SetScreenCursor(crDefault);
  }
  // The base filter returns false, so the mouse move still reaches its target.
  return QObject::eventFilter(watched, event);
}
