// The hourglass shown with Qt: the override cursor for the screen, a widget's cursor for a window.
#include "classlib/qt/QtCursorHost.h"

#include <QApplication>
#include <QCursor>
#include <QWidget>
#include <QtTest>
#include <optional>
#include <thread>

#include "tests/classlib/qt/QtProgramTests.h"

namespace {

Qt::CursorShape OverrideShape() {
  const QCursor* cursor = QApplication::overrideCursor();
  return cursor != nullptr ? cursor->shape() : Qt::BitmapCursor;  // BitmapCursor: none
}

}  // namespace

class QtCursorHostTest : public QObject {
  Q_OBJECT

 private:
  std::unique_ptr<QtCursorHost> host_;
  std::optional<platform::ScopedServiceReplacement<TCursorHost>> hostInPlace_;

 private slots:
  void init() {
    host_ = std::make_unique<QtCursorHost>();
    hostInPlace_.emplace(CursorHostSlot(), *host_);
  }
  void cleanup() {
    SetScreenCursor(crDefault);
    hostInPlace_.reset();
    host_.reset();
    QCOMPARE(QApplication::overrideCursor(), nullptr);
  }

  void hourglassAndRestore() {
    QCOMPARE(OverrideShape(), Qt::BitmapCursor);
    const TCursor previous = SetScreenCursor(crHourGlass);
    QCOMPARE(previous, crDefault);
    QCOMPARE(OverrideShape(), Qt::WaitCursor);
    // Set again without a restore in between: still one level.
    SetScreenCursor(crHourGlass);
    SetScreenCursor(previous);
    QCOMPARE(QApplication::overrideCursor(), nullptr);
  }

  // Somebody else's override cursor is left alone.
  void onlyOurOverrideIsTakenBack() {
    QApplication::setOverrideCursor(Qt::CrossCursor);
    SetScreenCursor(crHourGlass);
    QCOMPARE(OverrideShape(), Qt::WaitCursor);
    SetScreenCursor(crDefault);
    QCOMPARE(OverrideShape(), Qt::CrossCursor);
    QApplication::restoreOverrideCursor();
  }

  // An hourglass left set gives way at the next mouse movement.
  void leftSetUntilTheMouseMoves() {
    QWidget window;
    window.resize(100, 100);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    SetScreenCursor(crHourGlass);
    QCoreApplication::processEvents();
    QCOMPARE(OverrideShape(), Qt::WaitCursor);
    QCOMPARE(ScreenCursor(), crHourGlass);
    QTest::mouseMove(&window, QPoint(30, 30));
    QTRY_COMPARE(ScreenCursor(), crDefault);
    QCOMPARE(QApplication::overrideCursor(), nullptr);
  }

  void setFromAWorkerThreadIsShownOnTheUiThread() {
    std::thread worker([] { SetScreenCursor(crHourGlass); });
    worker.join();
    QCOMPARE(ScreenCursor(), crHourGlass);
    QTRY_COMPARE(OverrideShape(), Qt::WaitCursor);
  }

  void windowCursor() {
    QWidget window;
    window.show();
    const uintptr_t id = window.winId();
    SetWindowCursor(id, crHourGlass);
    QCOMPARE(window.cursor().shape(), Qt::WaitCursor);
    QCOMPARE(WindowCursor(id), crHourGlass);
    QCOMPARE(QApplication::overrideCursor(), nullptr);
    SetWindowCursor(id, crDefault);
    QCOMPARE(window.cursor().shape(), Qt::ArrowCursor);
    QCOMPARE(WindowCursor(id), crDefault);
    // A window that is not ours: only the state changes.
    SetWindowCursor(0x7FFFFFF0, crHourGlass);
    QCOMPARE(WindowCursor(0x7FFFFFF0), crHourGlass);
    SetWindowCursor(0x7FFFFFF0, crDefault);
  }
};

QObject* NewQtCursorHostTest() { return new QtCursorHostTest; }

#include "QtCursorHostTest.moc"
