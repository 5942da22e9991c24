// One running instance per program and system root: the named mutex is a lock in the system
// root (classlib/NamedLock.h), and the first instance listens on a local socket through which a
// second start asks it to bring its window to the top.
//
//   QtSingleInstance instance("KESTRUP");
//   if (!instance.Start()) return 1;          // another instance runs; it has been asked to raise
//   instance.SetRaiseTarget([&] { return static_cast<QWidget*>(&mainWindow); });
//
// The socket's name is derived from the system root and the lock name, so two roots never meet.
// The request is sent and the second start ends without waiting for an answer; the first handles
// it in its event loop (also while a modal dialog runs), on the UI thread.
//
// What is raised: the window the raise target returns; without a target, the active modal window
// if there is one (TALVREG's page that is showing), else the visible top-level window whose title
// is the application title (as the original found it), else nothing.
#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include <string>

#include "classlib/NamedLock.h"

class QLocalServer;
class QWidget;

class QtSingleInstance : public QObject {
  Q_OBJECT

 public:
  explicit QtSingleInstance(std::string mutexName, QObject* parent = nullptr);
  ~QtSingleInstance() override;

  // True: this is the first instance; it holds the lock and listens. False: another instance
  // holds the lock (it has been asked to raise its window) or the name is not a bare name.
  // Needs a QCoreApplication.
  bool Start();
  bool IsFirst() const { return lock_.Held(); }
  // Gives up the lock and stops listening (also done by the destructor).
  void Release();

  // Which window to raise on a request; may return nullptr (nothing is raised).
  void SetRaiseTarget(std::function<QWidget*()> target) { target_ = std::move(target); }

  // The local socket's name for a lock name in the current system root.
  static QString ServerName(const std::string& mutexName);
  // Asks the first instance of `mutexName` in the current root to raise its window; false when
  // no instance could be reached within `timeoutMs`.
  static bool RequestRaise(const std::string& mutexName, int timeoutMs = 2000);

 signals:
  // A second start asked for the window; emitted after the window was raised.
  void raiseRequested();

 private:
  void AcceptConnections();
  void RaiseWindow();

  std::string name_;
  TNamedLock lock_;
  QLocalServer* server_ = nullptr;
  std::function<QWidget*()> target_;
};

// Brings a window to the top: shown, restored from minimised, raised and activated.
void BringWindowToTop(QWidget* window);
