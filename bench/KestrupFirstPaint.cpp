// The updater's start as the program starts, up to the first paint of its main window:
// kestrup_first_paint LAUNCH_NS, where LAUNCH_NS is the wall clock (CLOCK_REALTIME, in
// nanoseconds) just before the process was started. Prints the milliseconds from then to the end
// of the first paint, and ends.
#include <time.h>

#include <QApplication>
#include <QEvent>
#include <cstdio>
#include <cstdlib>

#include "classlib/TApplication.h"
#include "classlib/qt/QtMessageBoxHost.h"
#include "updater/core/UpdaterStrings.h"
#include "updater/qt/MainWindowForm.h"

using namespace updater;

namespace {

long long NowNs() {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  return now.tv_sec * 1000000000LL + now.tv_nsec;
}

// Reports once, after the first paint event of any widget of the window has been handled.
class FirstPaint : public QObject {
 public:
  explicit FirstPaint(long long launchNs) : launchNs_(launchNs) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Paint && !reported_) {
      reported_ = true;
      QMetaObject::invokeMethod(
          this,
          [this] {
            std::printf("%.1f\n", static_cast<double>(NowNs() - launchNs_) / 1e6);
            QApplication::quit();
          },
          Qt::QueuedConnection);
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  long long launchNs_;
  bool reported_ = false;
};

}  // namespace

int main(int argc, char** argv) {
  const long long launchNs = argc > 1 ? std::atoll(argv[1]) : NowNs();
  QApplication application(argc, argv);
  QtMessageBoxHost messageBoxes;
  platform::ScopedServiceReplacement messageBoxesInPlace(MessageBoxHostSlot(), messageBoxes);
  Application().Title = UpdaterTitle();
  FirstPaint probe(launchNs);
  application.installEventFilter(&probe);
  MainWindowForm window({});
  window.show();
  return application.exec();
}
