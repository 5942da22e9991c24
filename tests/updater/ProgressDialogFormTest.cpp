/*
 * Drives the updater's progress dialog through real modal showings while its worker thread sends a
 * package file to a fake spooler. Each test writes a package under a temporary root, then shows
 * the form modally through ShowModal. A fake clock and a HoldingSpooler stand in as services, and
 * the main window is a Host. WorkerGate holds the worker when it opens the queue or before a
 * chosen write, so the UI thread can read the dialog in the middle of the job. The result is read
 * from the Host's status, the spooler's recorded calls and written bytes, and the dialog's texts
 * once the showing returns.
 */
#include "updater/qt/ProgressDialogForm.h"

#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QtTest>
#include <algorithm>
#include <functional>
#include <memory>
#include <optional>

#include "classlib/TApplication.h"
#include "classlib/qt/QtThreadDispatcher.h"
#include "platform/CodePage.h"
#include "tests/support/ClippedText.h"
#include "tests/support/FakeSpooler.h"
#include "tests/support/InstantSystem.h"
#include "tests/support/ScopedLanguage.h"
#include "tests/support/TempRoot.h"
#include "tests/updater/WorkerGate.h"
#include "updater/core/UpdaterStrings.h"

using namespace updater;

namespace {

using testsupport::WorkerGate;

// The main window as the worker reads it: a bare job of `data` to the queue "QZ".
class Host : public TDownloadHost {
 public:
  // Starts with an empty file name; anEarlyFailureLeavesTheEndStateOpenUntilClosed keeps it, so
  // the job file cannot be built, and UsePackage replaces it.
  std::unique_ptr<TMyDocumentFile> document = std::make_unique<TMyDocumentFile>("");
  // -1 means nothing reported yet; eachShowingRunsANewDownload puts it back between showings so
  // the second result proves a second run.
  int status = -1;

  std::string PrinterName() const override { return "QZ"; }
  bool PrinterTakesCommand() const override { return false; }
  bool CommandEnabled() const override { return true; }
  bool InitializeMemory() const override { return false; }
  const TMyDocumentFile& Document() const override { return *document; }
  void SetDownloadStatus(uint16_t value) override { status = value; }
};

// A spooler that can hold the worker when it opens the queue or before a given block.
class HoldingSpooler : public testsupport::FakeSpooler {
 public:
  WorkerGate* holdAtOpen = nullptr;
  bool OpenPrinter(const std::string& name, platform::PrinterHandle* handle,
                   const platform::PrinterDefaults* defaults) override {
    // Pass blocks the worker here until the test opens the gate, so the dialog can be read before
    // the queue is open.
    if (holdAtOpen != nullptr) holdAtOpen->Pass();
    return FakeSpooler::OpenPrinter(name, handle, defaults);
  }
  // `number` counts the worker's writes: with 3 it stops after two blocks, which the first test
  // reads as 512 bytes sent.
  void HoldBeforeWrite(int number, WorkerGate* gate) {
    // Replaces any earlier hook; writes with other numbers go straight through.
    beforeWrite = [number, gate](int write) {
      if (write == number) gate->Pass();
    };
  }
};

QString ActionText(TfrmPrntView& form) { return form.lblAction->text(); }

}  // namespace

class PrnviewFormTest : public QObject {
  Q_OBJECT

 private:
  std::unique_ptr<testsupport::TempRoot> root_;
  std::unique_ptr<testsupport::InstantSystem> clock_;
  std::unique_ptr<HoldingSpooler> spooler_;
  // Optional so init can install the fakes after making them and cleanup can remove them before
  // destroying them.
  std::optional<platform::ScopedServiceReplacement<platform::System>> clockInPlace_;
  std::optional<platform::ScopedServiceReplacement<platform::Spooler>> spoolerInPlace_;
  std::unique_ptr<Host> host_;
  std::unique_ptr<TfrmPrntView> form_;
  QtThreadDispatcher dispatcher_;
  // Declared after dispatcher_, so it is built after the dispatcher and removed before it; it
  // stays in place for the whole test object.
  platform::ScopedServiceReplacement<TThreadDispatcher> dispatcherInPlace_{ThreadDispatcherSlot(),
                                                                           dispatcher_};

  // Fills the package with `size` bytes of 'd', so the tests can compare what the spooler received
  // byte for byte.
  void UsePackage(size_t size) {
    testsupport::WriteFile(root_->File("pkg.bin"), std::string(size, 'd'));
    host_->document = std::make_unique<TMyDocumentFile>(root_->File("pkg.bin"));
  }

  // Shows the dialog modally; `act` runs once the modal loop is going. Returns whether the
  // dialog ended; one left open after `act` fails the test instead of hanging it.
  bool ShowModal(const std::function<void()>& act) {
    bool leftOpen = false;
    // A zero timer fires only once ShowModal's loop is running, so `act` sees a shown dialog.
    QTimer::singleShot(0, [&] {
      act();
      // Waits up to 5000 ms for the dialog to close; if it is still shown, EndModal breaks the
      // loop and the test fails instead of hanging.
      if (form_->isVisible() && !QTest::qWaitFor([&] { return !form_->isVisible(); }, 5000)) {
        leftOpen = true;
        form_->EndModal();
      }
    });
    form_->ShowModal();
    return !leftOpen;
  }

 private slots:
  void init() {
    // The title is given as CP932 bytes; the first test's last check reads it back through the
    // window title.
    Application().Title = platform::Utf8ToCp932("ORVELLA Color Lumetra QZﾊﾞｰｼﾞｮﾝｱｯﾌﾟ");
    root_ = std::make_unique<testsupport::TempRoot>();
    clock_ = std::make_unique<testsupport::InstantSystem>();
    clockInPlace_.emplace(platform::SystemSlot(), *clock_);
    spooler_ = std::make_unique<HoldingSpooler>();
    spoolerInPlace_.emplace(platform::SpoolerSlot(), *spooler_);
    host_ = std::make_unique<Host>();
    // Built after the fakes are in their slots, so its worker finds the fake clock and spooler.
    form_ = std::make_unique<TfrmPrntView>(*host_);
  }
  void cleanup() {
    // Undoes init in reverse: the form goes first, before the spooler and clock it uses leave
    // their slots.
    form_.reset();
    host_.reset();
    spoolerInPlace_.reset();
    spooler_.reset();
    clockInPlace_.reset();
    clock_.reset();
    root_.reset();
  }

  void showingStartsTheWorkerWhichReportsItsPhasesAndClosesTheDialog() {
    UsePackage(2000);
    WorkerGate atOpen, atWrite;
    spooler_->holdAtOpen = &atOpen;
    spooler_->HoldBeforeWrite(3, &atWrite);
    QString initial, spooling, abortCaption;
    bool abortEnabled = false;
    int spoolingPosition = -1;
    QVERIFY(ShowModal([&] {
      // The worker is held at the queue's opening, so the first action text and the Abort button
      // are still in their starting state.
      QVERIFY(atOpen.WaitUntilReached());
      initial = ActionText(*form_);
      abortCaption = form_->btnAbort->text();
      abortEnabled = form_->btnAbort->isEnabled();
      atOpen.Open();
      // Past the open and held before the third write, the dialog shows the sending phase and the
      // progress of the first two blocks.
      QVERIFY(atWrite.WaitUntilReached());
      spooling = ActionText(*form_);
      spoolingPosition = form_->Progress->value();
      form_->grab().save(QStringLiteral(QZ_ARTIFACT_DIR "/progress-dialog-spooling.png"));
      atWrite.Open();
    }));
    QCOMPARE(initial, QStringLiteral("初期化中"));
    QCOMPARE(abortCaption, QStringLiteral("中断"));
    QVERIFY(abortEnabled);
    QCOMPARE(spooling, QStringLiteral("スプーラに送信中"));
    QCOMPARE(spoolingPosition, 25);  // 512 of 2000 bytes sent before the third block
    QCOMPARE(host_->status, int(kStatusSuccess));
    QCOMPARE(spooler_->written, std::string(2000, 'd'));
    // The worker has ended when the showing returns: its termination handler has run.
    QVERIFY(form_->Behaviour().PrintThread()->Finished());
    QCOMPARE(ActionText(*form_), QStringLiteral("ダウンロードが終了しました。"));
    // Abort is disabled once the worker has ended.
    QVERIFY(!form_->btnAbort->isEnabled());
    QCOMPARE(form_->windowTitle(), QStringLiteral("ORVELLA Color Lumetra QZﾊﾞｰｼﾞｮﾝｱｯﾌﾟ"));
  }

  // Under English the dialog reads in English, each text within its control, while it sends and
  // once it has ended; a picture beside the tests (progress-dialog-en.png).
  void theDialogInEnglish() {
    testsupport::ScopedLanguage english(platform::Language::kEnglish);
    Application().Title = UpdaterTitle();
    // Rebuilt under English, because the form from init was made under the default language.
    form_ = std::make_unique<TfrmPrntView>(*host_);
    UsePackage(2000);
    WorkerGate atWrite;
    spooler_->HoldBeforeWrite(3, &atWrite);
    QString spooling, abortCaption;
    QStringList clipped;
    QVERIFY(ShowModal([&] {
      QVERIFY(atWrite.WaitUntilReached());
      spooling = ActionText(*form_);
      abortCaption = form_->btnAbort->text();
      clipped = testsupport::ClippedTexts(*form_);
      form_->grab().save(QStringLiteral(QZ_ARTIFACT_DIR "/progress-dialog-en.png"));
      atWrite.Open();
    }));
    QCOMPARE(spooling, QStringLiteral("Sending to the spooler"));
    QCOMPARE(abortCaption, QStringLiteral("Cancel"));
    QVERIFY2(clipped.isEmpty(), qPrintable(clipped.join(QStringLiteral("; "))));
    QCOMPARE(ActionText(*form_), QStringLiteral("The download finished."));
    QCOMPARE(form_->windowTitle(), QStringLiteral("ORVELLA Color Lumetra QZ Firmware Update"));
    // Checked again at the end, since the ending text differs from the sending one.
    clipped = testsupport::ClippedTexts(*form_);
    QVERIFY2(clipped.isEmpty(), qPrintable(clipped.join(QStringLiteral("; "))));
    QCOMPARE(spooler_->written, std::string(2000, 'd'));
  }

  void abortPressedTwiceAbortsTheJobOnce() {
    UsePackage(5000);
    WorkerGate atWrite;
    spooler_->HoldBeforeWrite(2, &atWrite);
    QVERIFY(ShowModal([&] {
      QVERIFY(atWrite.WaitUntilReached());
      // The first click asks to abort; the second, with the worker still held, must not abort the
      // job again.
      QTest::mouseClick(form_->btnAbort, Qt::LeftButton);
      QVERIFY(form_->btnAbort->isEnabled());  // until the worker has ended
      QTest::mouseClick(form_->btnAbort, Qt::LeftButton);
      atWrite.Open();
    }));
    QCOMPARE(host_->status, int(kStatusAborted));
    QCOMPARE(std::count(spooler_->calls.begin(), spooler_->calls.end(), "abort"), 1);
    // The held second write still goes through once the gate opens, and then the worker stops.
    QCOMPARE(spooler_->writes, 2);
  }

  void closingWhileTheWorkerRunsCountsAsAbort_data() {
    QTest::addColumn<bool>("escape");
    QTest::newRow("close box") << false;
    QTest::newRow("Escape") << true;
  }
  void closingWhileTheWorkerRunsCountsAsAbort() {
    QFETCH(bool, escape);
    UsePackage(5000);
    WorkerGate atWrite;
    spooler_->HoldBeforeWrite(2, &atWrite);
    bool openAfterClosing = false;
    QVERIFY(ShowModal([&] {
      QVERIFY(atWrite.WaitUntilReached());
      if (escape) {
        QTest::keyClick(form_.get(), Qt::Key_Escape);
      } else {
        // Closing while the worker runs does not hide the dialog; it counts as an abort, and the
        // dialog ends once the worker has ended.
        form_->close();
      }
      openAfterClosing = form_->isVisible();
      atWrite.Open();
    }));
    QVERIFY(openAfterClosing);
    QCOMPARE(host_->status, int(kStatusAborted));
    QVERIFY(form_->Behaviour().PrintThread()->Finished());
  }

  void anEarlyFailureLeavesTheEndStateOpenUntilClosed() {
    // No package: the job file cannot be built.
    bool openAtEnd = false, abortEnabled = true;
    QString action;
    QVERIFY(ShowModal([&] {
      // Waits for the worker to stop, then 20 ms more so queued UI updates arrive and the dialog
      // has had time to close itself, which it must not do.
      QVERIFY(QTest::qWaitFor([&] { return !form_->Behaviour().WorkerRunning(); }));
      QTest::qWait(20);
      openAtEnd = form_->isVisible();
      action = ActionText(*form_);
      abortEnabled = form_->btnAbort->isEnabled();
      // After an early failure only closing ends the modal showing.
      form_->close();
    }));
    QVERIFY(openAtEnd);
    QCOMPARE(action, QStringLiteral("ダウンロードが終了しました。"));
    QVERIFY(!abortEnabled);
    QCOMPARE(host_->status, int(kStatusTempFileFailed));
    // The job failed before any spooler call.
    QVERIFY(spooler_->calls.empty());
  }

  void eachShowingRunsANewDownload() {
    UsePackage(100);
    // An empty action lets each showing run to its end.
    QVERIFY(ShowModal([] {}));
    host_->status = -1;
    QVERIFY(ShowModal([] {}));
    QCOMPARE(host_->status, int(kStatusSuccess));
    QCOMPARE(std::count(spooler_->calls.begin(), spooler_->calls.end(), "open QZ"), 2);
  }

  // The program ends while the worker is in the middle of the job: destroying the dialog stops
  // the worker and serves its last calls to the UI thread instead of hanging.
  void destroyingTheDialogDuringADownloadStopsTheWorker() {
    UsePackage(5000);
    WorkerGate atWrite;
    spooler_->HoldBeforeWrite(2, &atWrite);
    // Shown without a modal loop, so the test can destroy the form while the worker is still busy.
    form_->show();
    QVERIFY(atWrite.WaitUntilReached());
    atWrite.Open();
    // Destroying the form mid-job must stop the worker, which then reports an abort and calls the
    // spooler's abort.
    form_.reset();
    QCOMPARE(host_->status, int(kStatusAborted));
    QVERIFY(std::find(spooler_->calls.begin(), spooler_->calls.end(), "abort") !=
            spooler_->calls.end());
  }
};

QTEST_MAIN(PrnviewFormTest)
#include "ProgressDialogFormTest.moc"
