// The test classes of the program start-up pieces, run by QtProgramTestsMain.cpp.
#pragma once

class QObject;

QObject* NewQtSingleInstanceTest();
QObject* NewQtHelpViewerTest();
QObject* NewQtCursorHostTest();
QObject* NewQtProgramTest();
// Runs the helper process of the single-instance tests when asked to; -1 otherwise.
int RunSingleInstanceHelper(int argc, char** argv);
