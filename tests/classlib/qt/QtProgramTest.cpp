// The start-up object installs the hosts and the fonts and keeps the single-instance lock.
#include "classlib/qt/QtProgram.h"

#include <QApplication>
#include <QFontInfo>
#include <QtTest>

#include "classlib/Cursor.h"
#include "classlib/Help.h"
#include "classlib/MessageBox.h"
#include "tests/classlib/qt/QtProgramTests.h"
#include "tests/support/ScopedLanguage.h"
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

  // Qt's own texts (an edit field's menu) come in the language of the programs' texts.
  void qtsOwnTextsFollowTheProgramsLanguage() {
    testsupport::TempRoot root;
    const struct {
      platform::Language language;
      QString selectAll;
    } cases[] = {{platform::Language::kJapanese, QStringLiteral("すべてを選択")},
                 {platform::Language::kEnglish, QStringLiteral("Select All")},
                 {platform::Language::kJapanese, QStringLiteral("すべてを選択")}};
    for (const auto& c : cases) {
      testsupport::ScopedLanguage speaking(c.language);
      QtProgram program("QZLANG");
      QCOMPARE(QCoreApplication::translate("QLineEdit", "Select All"), c.selectAll);
    }
  }
};

QObject* NewQtProgramTest() { return new QtProgramTest; }

#include "QtProgramTest.moc"
