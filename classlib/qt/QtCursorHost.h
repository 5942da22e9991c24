// The hourglass shown with Qt (classlib/Cursor.h): the screen cursor is the application's override
// cursor (one level of it, ours); a window's cursor is the widget's cursor. Changes from another
// thread are shown on the UI thread.
//
// As on the original platform, an hourglass left set (the updater does not take it back on some
// early ends) gives way at the next mouse movement: the first mouse move that reaches the program
// while the screen cursor is not crDefault sets it back to crDefault. While the logic works on the
// UI thread no mouse event is handled, so a busy span keeps its hourglass.
#pragma once

#include <QObject>

#include "classlib/Cursor.h"

class QtCursorHost : public QObject, public TCursorHost {
  Q_OBJECT

 public:
  QtCursorHost();
  ~QtCursorHost() override;

  void ShowScreenCursor(TCursor cursor) override;
  void ShowWindowCursor(uintptr_t window, TCursor cursor) override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void ApplyScreenCursor(TCursor cursor);
  bool overriding_ = false;
};

// The Qt cursor shape of a class library cursor.
Qt::CursorShape CursorShapeFor(TCursor cursor);
