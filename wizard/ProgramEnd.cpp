/*
 * Keeps a request flag and, on the first request, installs an application-wide event filter owned
 * by qApp. The active modal page is rejected from a zero-delay timer, and while the flag stays
 * set, each page shown later is rejected the same way.
 */
#include "wizard/ProgramEnd.h"

#include <QApplication>
#include <QEvent>
#include <QTimer>

#include "wizard/Frmstep0Form.h"

namespace {

bool requested = false;
QObject* watcher = nullptr;

// Closes a page with Exit once the event loop runs.
void ExitPage(TfrmOffset0* page) {
  QTimer::singleShot(0, page, [page] {
    // Checked again when the timer fires, since the request may have been withdrawn or the page
    // hidden by then.
    if (requested && page->isVisible()) static_cast<QDialog*>(page)->reject();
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
    // False lets the Show event still reach the page.
    return false;
  }
};

}  // namespace

void RequestProgramEnd() {
  if (requested) return;
  requested = true;
  // Installed only once and kept after a withdrawal, so a later request reuses it.
  if (watcher == nullptr) {
    watcher = new PageShowWatcher;
    watcher->setParent(qApp);
    qApp->installEventFilter(watcher);
  }
  if (auto* page = dynamic_cast<TfrmOffset0*>(QApplication::activeModalWidget())) ExitPage(page);
}

bool ProgramEndRequested() { return requested; }

void WithdrawProgramEndRequest() { requested = false; }
