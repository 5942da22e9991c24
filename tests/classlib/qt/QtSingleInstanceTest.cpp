// The single-instance rule: in one process, across processes (the test binary started again as a
// helper), a lock left by a killed process, two roots.
#include "classlib/qt/QtSingleInstance.h"

#include <QApplication>
#include <QProcess>
#include <QSignalSpy>
#include <QWidget>
#include <QtTest>
#include <cstdlib>
#include <memory>

#include "classlib/TApplication.h"
#include "tests/classlib/qt/QtProgramTests.h"
#include "tests/support/TempRoot.h"

namespace {

constexpr char kHelperVariable[] = "QZ_SINGLE_INSTANCE_HELPER";

// Starts this test binary as a helper of the given kind in the current root.
std::unique_ptr<QProcess> StartHelper(const QString& kind) {
  auto process = std::make_unique<QProcess>();
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(kHelperVariable, kind);
  process->setProcessEnvironment(environment);
  process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
  process->start(QCoreApplication::applicationFilePath(), {});
  return process;
}

}  // namespace

// "second": starts as an instance of KESTRUP and ends with 1 when another one runs, else 0.
// "hold": becomes the first instance, says "ready" and waits to be killed.
int RunSingleInstanceHelper(int argc, char** argv) {
  const char* kind = std::getenv(kHelperVariable);
  if (kind == nullptr) return -1;
  QApplication application(argc, argv);
  QtSingleInstance instance("KESTRUP");
  if (!instance.Start()) return 1;
  if (std::string(kind) == "hold") {
    std::fputs("ready\n", stdout);
    std::fflush(stdout);
    return application.exec();
  }
  return 0;
}

class QtSingleInstanceTest : public QObject {
  Q_OBJECT

 private slots:
  void secondInstanceInTheSameProcessRaisesTheFirst() {
    testsupport::TempRoot root;
    QWidget window;
    window.show();
    int asked = 0;
    QtSingleInstance first("KESTRUP");
    QVERIFY(first.Start());
    QVERIFY(first.IsFirst());
    first.SetRaiseTarget([&] {
      ++asked;
      return &window;
    });
    QSignalSpy raised(&first, &QtSingleInstance::raiseRequested);

    QtSingleInstance second("KESTRUP");
    QVERIFY(!second.Start());
    QVERIFY(!second.IsFirst());
    QTRY_COMPARE(raised.count(), 1);
    QCOMPARE(asked, 1);

    // Another name is another program.
    QtSingleInstance other("OFFSETRV");
    QVERIFY(other.Start());
    QTest::qWait(100);
    QCOMPARE(raised.count(), 1);
  }

  void secondProcessEndsWithOneAndTheFirstIsRaised() {
    testsupport::TempRoot root;
    QtSingleInstance first("KESTRUP");
    QVERIFY(first.Start());
    QSignalSpy raised(&first, &QtSingleInstance::raiseRequested);

    auto helper = StartHelper("second");
    QVERIFY(helper->waitForFinished(10000));
    QCOMPARE(helper->exitStatus(), QProcess::NormalExit);
    QCOMPARE(helper->exitCode(), 1);
    QTRY_COMPARE(raised.count(), 1);

    // The lock goes with the first instance: the next start is a first one.
    first.Release();
    auto next = StartHelper("second");
    QVERIFY(next->waitForFinished(10000));
    QCOMPARE(next->exitCode(), 0);
    QCOMPARE(raised.count(), 1);
  }

  // Without a raise target the visible window titled with the application title is raised.
  void withoutATargetTheWindowWithTheTitleIsRaised() {
    testsupport::TempRoot root;
    Application().Title = "\x83\x65\x83\x58\x83\x67";  // テスト
    QWidget other;
    other.setWindowTitle("other");
    other.show();
    QWidget window;
    window.setWindowTitle(QString::fromUtf8("テスト"));
    window.showMinimized();
    QtSingleInstance first("KESTRUP");
    QVERIFY(first.Start());
    QSignalSpy raised(&first, &QtSingleInstance::raiseRequested);
    QVERIFY(!QtSingleInstance("KESTRUP").Start());
    QTRY_COMPARE(raised.count(), 1);
    QVERIFY(!window.isMinimized());
    QVERIFY(window.isVisible());
    Application().Title.clear();
  }

  void aLockLeftByAKilledProcessDoesNotBlock() {
    testsupport::TempRoot root;
    auto holder = StartHelper("hold");
    QVERIFY(holder->waitForReadyRead(10000));
    QCOMPARE(holder->readLine().trimmed(), QByteArray("ready"));
    QVERIFY(!QtSingleInstance("KESTRUP").Start());
    holder->kill();
    QVERIFY(holder->waitForFinished(10000));
    QCOMPARE(holder->exitStatus(), QProcess::CrashExit);

    // Its lock file and its socket file are left behind; neither blocks or misleads.
    QVERIFY(QFile::exists(QString::fromStdString(TNamedLock::LockPath("KESTRUP"))));
    QtSingleInstance first("KESTRUP");
    QVERIFY(first.Start());
    QSignalSpy raised(&first, &QtSingleInstance::raiseRequested);
    QVERIFY(!QtSingleInstance("KESTRUP").Start());
    QTRY_COMPARE(raised.count(), 1);
  }

  void twoRootsDoNotMeet() {
    auto firstRoot = std::make_unique<testsupport::TempRoot>();
    QtSingleInstance first("KESTRUP");
    QVERIFY(first.Start());
    QSignalSpy raised(&first, &QtSingleInstance::raiseRequested);
    const QString firstName = QtSingleInstance::ServerName("KESTRUP");
    {
      testsupport::TempRoot secondRoot;
      QVERIFY(QtSingleInstance::ServerName("KESTRUP") != firstName);
      QtSingleInstance second("KESTRUP");
      QVERIFY(second.Start());
      auto helper = StartHelper("second");
      QVERIFY(helper->waitForFinished(10000));
      QCOMPARE(helper->exitCode(), 1);  // it met the second root's instance only
      QTest::qWait(200);
      QCOMPARE(raised.count(), 0);
    }
    QCOMPARE(QtSingleInstance::ServerName("KESTRUP"), firstName);
  }

  void aNameWithAFolderIsRefused() {
    testsupport::TempRoot root;
    QtSingleInstance instance("../KESTRUP");
    QVERIFY(!instance.Start());
    QVERIFY(!QtSingleInstance::RequestRaise("KESTRUP", 200));  // nobody listens
  }
};

QObject* NewQtSingleInstanceTest() { return new QtSingleInstanceTest; }

#include "QtSingleInstanceTest.moc"
