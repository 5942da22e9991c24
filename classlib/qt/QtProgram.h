// The start-up of a program's Qt side: one object that main makes right after its QApplication.
// It puts the hosts of the class library (message boxes, help viewer, hourglass) in their slots,
// installs the Japanese font substitutes, the application font and the programs' style
// (ProgramStyle.h), loads Qt's own catalogue under a Japanese locale (QtCatalogue.h), and keeps the
// single-instance lock; on destruction it releases the lock and hands the slots back.
//
//   int main(int argc, char** argv) {
//     QApplication app(argc, argv);
//     QtProgram program("KESTRUP");                 // the mutex name, a bare name
//     Application().Title = kTitle;                 // code page 932
//     if (!program.StartSingleInstance()) return 1; // the first instance was asked to raise
//     Application().HelpFile = ...;                 // e.g. GetProgramDirectory + "KESTRUP.HLP"
//     InstallHelpTopics(QStringLiteral(":/help/KESTRUP.HLP"));
//     TfrmMain main;  ...
//     program.SetRaiseTarget([&] { return &main; }); // optional, see QtSingleInstance.h
//     return app.exec();                             // the lock is released when `program` ends
//   }
//
// The UI-thread dispatcher of TThread::Synchronize is not put in place here.
#pragma once

#include <QWidget>
#include <functional>
#include <memory>
#include <string>

#include "classlib/qt/QtCursorHost.h"
#include "classlib/qt/QtHelpViewer.h"
#include "classlib/qt/QtMessageBoxHost.h"
#include "classlib/qt/QtSingleInstance.h"

class QtProgram {
 public:
  // Needs a QApplication. `mutexName` is the single-instance name ("KESTRUP", "OFFSETRV").
  explicit QtProgram(std::string mutexName);
  ~QtProgram();
  QtProgram(const QtProgram&) = delete;
  QtProgram& operator=(const QtProgram&) = delete;

  // The single-instance rule: true for the first instance (it now holds the lock), false when
  // another one runs (it has been asked to raise its window; main then ends with exit code 1).
  bool StartSingleInstance();
  void SetRaiseTarget(std::function<QWidget*()> target);
  QtSingleInstance& Instance() { return *instance_; }

 private:
  QtMessageBoxHost messageBoxes_;
  QtHelpHost help_;
  std::unique_ptr<QtCursorHost> cursor_;
  std::unique_ptr<QtSingleInstance> instance_;
  platform::ScopedServiceReplacement<TMessageBoxHost> messageBoxesInPlace_{MessageBoxHostSlot(),
                                                                           messageBoxes_};
  platform::ScopedServiceReplacement<THelpHost> helpInPlace_{HelpHostSlot(), help_};
  platform::ScopedServiceReplacement<TCursorHost> cursorInPlace_{CursorHostSlot(), *cursor_};
};
