/*
 * Keeps one instance per program name and system root. Start takes the named lock; when that works
 * it listens on a local socket named by ServerName, and when it fails it sends the holder a raise
 * line through RequestRaise. The holder's AcceptConnections reads each connection's lines, and
 * RaiseWindow chooses a window, hands it to BringWindowToTop and emits raiseRequested. Release
 * closes the server before it gives up the lock.
 */
#include "classlib/qt/QtSingleInstance.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QLocalServer>
#include <QLocalSocket>
#include <QThread>
#include <QWidget>
#include <filesystem>

#include "classlib/TApplication.h"
#include "classlib/qt/QtText.h"
#include "platform/SystemRoot.h"

namespace {

// The whole request is this one line, and the reader compares each line it reads, newline
// included, against it.
constexpr char kRaise[] = "RAISE\n";

}  // namespace

QtSingleInstance::QtSingleInstance(std::string mutexName, QObject* parent)
    : QObject(parent), name_(std::move(mutexName)) {}

QtSingleInstance::~QtSingleInstance() { Release(); }

QString QtSingleInstance::ServerName(const std::string& mutexName) {
  std::error_code ignored;
  std::filesystem::path root =
      std::filesystem::weakly_canonical(platform::RootDirectory(), ignored);
  // The zero byte keeps apart pairs whose joined text is the same, such as root "/a" with name
  // "bc" and root "/ab" with name "c". Keeping 24 hex digits gives names of a fixed 36 characters.
  QCryptographicHash hash(QCryptographicHash::Sha256);
  hash.addData(QByteArray::fromStdString(root.string()));
  hash.addData(QByteArray(1, '\0'));
  hash.addData(QByteArray::fromStdString(mutexName));
  return QStringLiteral("qz-instance-") + QString::fromLatin1(hash.result().toHex().left(24));
}

bool QtSingleInstance::Start() {
  // A second call after a successful one changes nothing and answers true again.
  if (lock_.Held()) return true;
  // A name that is not bare is refused before any lock is tried or any raise request is sent.
  if (!TNamedLock::IsBareName(name_)) return false;
  if (!lock_.Acquire(name_)) {
    RequestRaise(name_);
    return false;
  }
  // Whoever listened before us has ended (we hold the lock): its socket file is stale.
  const QString serverName = ServerName(name_);
  // Clears a leftover socket so that listen does not fail on it.
  QLocalServer::removeServer(serverName);
  server_ = new QLocalServer(this);
  // Restricts access to the socket to the user who runs this process.
  server_->setSocketOptions(QLocalServer::UserAccessOption);
  connect(server_, &QLocalServer::newConnection, this, &QtSingleInstance::AcceptConnections);
  // Without the socket the program still runs as the first instance; a second start then only
  // ends with its exit code.
  server_->listen(serverName);
  // True whether or not listen succeeded, because the lock alone makes this the first instance.
  return true;
}

void QtSingleInstance::Release() {
  // The server goes before the lock, so nothing here still listens by the time another start can
  // take the lock.
  if (server_ != nullptr) {
    server_->close();
    delete server_;
    server_ = nullptr;
  }
  lock_.Release();
}

bool QtSingleInstance::RequestRaise(const std::string& mutexName, int timeoutMs) {
  const QString serverName = ServerName(mutexName);
  // One deadline covers every attempt. With the default 2000 ms, connecting is retried every 50 ms
  // until about two seconds have passed.
  const QDeadlineTimer deadline(timeoutMs);
  // The first instance takes the lock a moment before it listens: try again briefly.
  while (true) {
    QLocalSocket socket;
    socket.connectToServer(serverName);
    if (socket.waitForConnected(int(std::max<qint64>(deadline.remainingTime(), 0)))) {
      socket.write(kRaise);
      const bool sent =
          socket.waitForBytesWritten(int(std::max<qint64>(deadline.remainingTime(), 1))) ||
          socket.bytesToWrite() == 0;
      socket.disconnectFromServer();
      return sent;
    }
    // Checked only after a failed attempt, so at least one connection attempt is always made.
    if (deadline.hasExpired()) return false;
    QThread::msleep(50);
  }
}

void QtSingleInstance::AcceptConnections() {
  // Takes every pending connection, because one newConnection signal may stand for several.
  while (QLocalSocket* socket = server_->nextPendingConnection()) {
    connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    auto handle = [this, socket] {
      while (socket->canReadLine()) {
        // Lines other than the raise request are read and dropped.
        if (socket->readLine() == kRaise) RaiseWindow();
      }
    };
    connect(socket, &QLocalSocket::readyRead, this, handle);
    // The request may have arrived (and its sender gone) before the connection was taken.
    handle();
  }
}

void QtSingleInstance::RaiseWindow() {
  QWidget* window = nullptr;
  if (target_) {
    window = target_();
  } else if (qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr) {
    window = QApplication::activeModalWidget();
    if (window == nullptr) {
      const QString title = FromCp932(Application().Title);
      for (QWidget* candidate : QApplication::topLevelWidgets()) {
        if (candidate->isVisible() && candidate->windowTitle() == title) {
          window = candidate;
          break;
        }
      }
    }
  }
  BringWindowToTop(window);
  emit raiseRequested();
}

void BringWindowToTop(QWidget* window) {
  if (window == nullptr) return;
  // window() climbs to the top-level widget, so a target that is a child widget raises the window
  // that holds it.
  window = window->window();
  if (window->isMinimized()) {
    // Only the minimised bit is cleared, so a maximised window comes back maximised.
    window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
  }
  window->show();
  window->raise();
  window->activateWindow();
}
