/*
 * Ends the wizard through its pages: the first request stores a notice and installs an
 * application-wide filter, and every TfrmOffset0 shown later, as well as the current modal one, is
 * closed with reject from a zero-delay timer. The notice is shown once, over the first page closed
 * this way.
 */
#include "wizard/qt/ProgramEnd.h"

#include <QApplication>
#include <QEvent>
#include <QTimer>

#include "wizard/qt/StepPageForm.h"

namespace wizard {

namespace {

bool requested = false;
std::function<void(uintptr_t)> pendingNotice;
QObject* watcher = nullptr;

// Once the event loop runs: the notice over the page, then the page closes with Exit.
void ExitPage(TfrmOffset0* page) {
  QTimer::singleShot(0, page, [page] {
    // Skips pages hidden meanwhile, or a request withdrawn before the timer fires.
    if (!requested || !page->isVisible()) return;
    if (pendingNotice) {
      const std::function<void(uintptr_t)> notice = std::move(pendingNotice);
      pendingNotice = nullptr;
      notice(static_cast<uintptr_t>(page->winId()));
    }
    // Checked again because the notice may itself have closed the page.
    if (page->isVisible()) static_cast<QDialog*>(page)->reject();
  });
}

// Watches for pages being shown after the request.
class PageShowWatcher : public QObject {
 public:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Show) {
      auto* page = dynamic_cast<TfrmOffset0*>(watched);
      if (requested && page != nullptr) ExitPage(page);
    }
    return false;
  }
};

}  // namespace

void RequestProgramEnd(std::function<void(uintptr_t owner)> notice) {
  // A repeated request is ignored and keeps the first notice.
  if (requested) return;
  requested = true;
  pendingNotice = std::move(notice);
  if (watcher == nullptr) {
    watcher = new PageShowWatcher;
    watcher->setParent(qApp);
    qApp->installEventFilter(watcher);
  }
  if (auto* page = dynamic_cast<TfrmOffset0*>(QApplication::activeModalWidget())) ExitPage(page);
}

bool ProgramEndRequested() { return requested; }

void WithdrawProgramEndRequest() {
  requested = false;
  pendingNotice = nullptr;
}

}  // namespace wizard
