#include "classlib/qt/QtThreadDispatcher.h"

#include <QCoreApplication>
#include <QtTest>
#include <atomic>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

// Hands `count` numbered calls to the UI thread, each recording the thread it ran on.
class CountingThread : public TThread {
 public:
  explicit CountingThread(int count) : count_(count) {}
  ~CountingThread() override { WaitFor(); }

  std::vector<int> ran;
  std::vector<std::thread::id> threads;

 protected:
  void Execute() override {
    for (int i = 0; i < count_; ++i) {
      Synchronize([this, i] {
        ran.push_back(i);
        threads.push_back(std::this_thread::get_id());
      });
    }
  }

 private:
  int count_;
};

}  // namespace

class QtThreadDispatcherTest : public QObject {
  Q_OBJECT

 private slots:
  void callsRunOnTheUiThreadInOrderThroughTheEventLoop() {
    QtThreadDispatcher dispatcher;
    platform::ScopedServiceReplacement inPlace(ThreadDispatcherSlot(), dispatcher);
    CountingThread worker(50);
    std::thread::id handlerThread;
    worker.SetOnTerminate([&] { handlerThread = std::this_thread::get_id(); });
    worker.Resume();
    QVERIFY(QTest::qWaitFor([&] { return worker.Finished(); }, 5000));
    std::vector<int> expected(50);
    for (int i = 0; i < 50; ++i) expected[i] = i;
    QCOMPARE(worker.ran, expected);
    for (std::thread::id id : worker.threads) QCOMPARE(id, std::this_thread::get_id());
    QCOMPARE(handlerThread, std::this_thread::get_id());
  }

  // The event loop no longer runs (the program is ending) while the worker still hands over
  // calls and its termination handler: waiting for it on the UI thread serves them all.
  void waitForOnTheUiThreadServesAWorkerBlockedInSynchronize() {
    QtThreadDispatcher dispatcher;
    platform::ScopedServiceReplacement inPlace(ThreadDispatcherSlot(), dispatcher);
    bool handlerRan = false;
    {
      CountingThread worker(20);
      worker.SetOnTerminate([&] { handlerRan = true; });
      worker.Resume();
      std::this_thread::sleep_for(std::chrono::milliseconds(20));  // blocked in Synchronize
      worker.WaitFor();
      QVERIFY(worker.Finished());
      QCOMPARE(worker.ran.size(), size_t(20));
      for (std::thread::id id : worker.threads) QCOMPARE(id, std::this_thread::get_id());
    }
    QVERIFY(handlerRan);
    // The queued wake-up events of the calls served above find nothing left to run.
    QCoreApplication::processEvents();
  }

  void aWorkerThatIsDestroyedWhileRunningIsServedToItsEnd() {
    QtThreadDispatcher dispatcher;
    platform::ScopedServiceReplacement inPlace(ThreadDispatcherSlot(), dispatcher);
    std::atomic<int> handed{0};
    struct Looping : TThread {
      std::atomic<int>* handed;
      ~Looping() override { WaitFor(); }
      void Execute() override {
        while (!Terminated()) Synchronize([this] { ++*handed; });
      }
    };
    {
      Looping worker;
      worker.handed = &handed;
      worker.Resume();
      while (handed.load() == 0) QCoreApplication::processEvents();
      worker.Terminate();
    }  // the destructor waits while the worker may sit in Synchronize
    QVERIFY(handed.load() > 0);
  }

  void anExceptionOfACallReachesTheWorker() {
    QtThreadDispatcher dispatcher;
    platform::ScopedServiceReplacement inPlace(ThreadDispatcherSlot(), dispatcher);
    struct Throwing : TThread {
      ~Throwing() override { WaitFor(); }
      void Execute() override {
        Synchronize([] { throw std::runtime_error("in the call"); });
      }
    } worker;
    worker.Resume();
    worker.WaitFor();
    QVERIFY(worker.FatalException() != nullptr);
  }

  void aCallHandedOverOnTheUiThreadRunsAtOnce() {
    QtThreadDispatcher dispatcher;
    bool ran = false;
    dispatcher.Invoke([&] { ran = true; });
    QVERIFY(ran);
  }
};

QTEST_GUILESS_MAIN(QtThreadDispatcherTest)
#include "QtThreadDispatcherTest.moc"
