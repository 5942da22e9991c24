/*
 * Runs the single-instance helper process when asked to, and otherwise runs the four test classes
 * under one QApplication. Exits 1 if any of them failed.
 */
#include <QApplication>
#include <QtTest>
#include <memory>

#include "tests/classlib/qt/QtProgramTests.h"

int main(int argc, char** argv) {
  const int helper = RunSingleInstanceHelper(argc, argv);
  if (helper >= 0) return helper;
  QApplication application(argc, argv);
  int failed = 0;
  for (auto make :
       {NewQtSingleInstanceTest, NewQtHelpViewerTest, NewQtCursorHostTest, NewQtProgramTest}) {
    std::unique_ptr<QObject> test(make());
    failed += QTest::qExec(test.get(), argc, argv);
  }
  return failed == 0 ? 0 : 1;
}
