// The start-up object installs the hosts and the fonts and keeps the single-instance lock.
#include "classlib/qt/QtProgram.h"

#include <QApplication>
#include <QFontInfo>
#include <QtTest>

#include "classlib/Cursor.h"
#include "classlib/Help.h"
#include "classlib/MessageBox.h"
#include "tests/classlib/qt/QtProgramTests.h"
#include "tests/support/TempRoot.h"

class QtProgramTest : public QObject {
  Q_OBJECT

 private slots:
  void installsTheHostsAndKeepsTheLock() {
    testsupport::TempRoot root;
    {
      QtProgram program("OFFSETRV");
      QVERIFY(dynamic_cast<QtMessageBoxHost*>(&MessageBoxes()) != nullptr);
      QVERIFY(dynamic_cast<QtHelpHost*>(&HelpHost()) != nullptr);
      SetScreenCursor(crHourGlass);
      QVERIFY(QApplication::overrideCursor() != nullptr);
      SetScreenCursor(crDefault);
      QCOMPARE(QApplication::font().family(), QString::fromUtf8("ＭＳ Ｐゴシック"));
      QVERIFY(QFontInfo(QApplication::font()).family().contains("IPA"));

      QVERIFY(program.StartSingleInstance());
      QVERIFY(program.Instance().IsFirst());
      QtProgram second("OFFSETRV");
      QVERIFY(!second.StartSingleInstance());
    }
    // Everything is taken back: boxes are answered unseen, help shows nothing, the lock is free.
    QVERIFY(dynamic_cast<QtMessageBoxHost*>(&MessageBoxes()) == nullptr);
    QVERIFY(dynamic_cast<QtHelpHost*>(&HelpHost()) == nullptr);
    QtProgram again("OFFSETRV");
    QVERIFY(again.StartSingleInstance());
  }
};

QObject* NewQtProgramTest() { return new QtProgramTest; }

#include "QtProgramTest.moc"
