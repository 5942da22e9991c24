#include "wizard/qt/MainWindowForm.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QFileSystemWatcher>
#include <QGuiApplication>
#include <QScreen>

#include "classlib/qt/QtText.h"
#include "platform/spooler/SettingsChange.h"
#include "wizard/core/WizardStrings.h"

namespace wizard {

namespace {

constexpr int kBackdropSize = 100;

}  // namespace

TfrmMainWindow::TfrmMainWindow()
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint), driver_(*this) {
  setWindowTitle(FormText(EnglishCatalogue(), "色ズレ調整"));
  // A zero-size window in the middle of the screen: its centre is where the first page appears.
  if (QScreen* screen = QGuiApplication::primaryScreen()) {
    setGeometry(QRect(screen->geometry().center(), QSize(0, 0)));
  }
  hide();
  WatchSettingsChanges();
}

void TfrmMainWindow::WatchSettingsChanges() {
  settingsWatcher_ = new QFileSystemWatcher(this);
  settingsWatcher_->addPath(QString::fromStdString(platform::SettingsChangeFilePath()));
  connect(settingsWatcher_, &QFileSystemWatcher::fileChanged, this,
          [this] { driver_.SettingsChanged(); });
}

void TfrmMainWindow::FormCreate() {
  QMetaObject::invokeMethod(
      this, [this] { driver_.RunWizard(); }, Qt::QueuedConnection);
}

PageRect TfrmMainWindow::Bounds() const {
  const QRect frame = frameGeometry();
  return {frame.x(), frame.y(), frame.width(), frame.height()};
}

void TfrmMainWindow::ShowBackdrop() {
  // A single-line border without border icons.
  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  resize(kBackdropSize, kBackdropSize);
  // Maximising is the window manager's work, and it may come late or not at all (a bare X
  // server has none): the backdrop covers the screen's work area from the start.
  if (QScreen* screen = this->screen()) setGeometry(screen->availableGeometry());
  showMaximized();
}

void TfrmMainWindow::Close() { close(); }

uintptr_t TfrmMainWindow::WindowId() const {
  // Asking a hidden window for its id would make it a native window only to own a message box or
  // to carry a cursor that nobody sees.
  return isVisible() ? static_cast<uintptr_t>(winId()) : 0;
}

void TfrmMainWindow::closeEvent(QCloseEvent* event) {
  event->setAccepted(driver_.FormCloseQuery());
  if (event->isAccepted()) QCoreApplication::quit();
}

}  // namespace wizard
