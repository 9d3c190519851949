// The background runner every long-running screen uses: progress on the GUI thread, cancel, and
// no worker left running once the runner is stopped or gone.
#include <QStringList>
#include <QThread>
#include <QtTest>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include "screens/screen_test_support.h"
#include "ui/background_runner_qt.h"

namespace {

// A job that counts up to total in small steps and stops early on a cancel; ended is set as its
// last act, so a test can tell whether the worker has gone.
BackgroundRunner::Job Counting(std::int64_t total, std::atomic<bool>& ended) {
  return [total, &ended](torvo::RunControl& control) {
    for (std::int64_t i = 0; i < total && !control.cancel; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
      ++control.done;
    }
    ended = true;
  };
}

}  // namespace

class BackgroundRunnerTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void ProgressAndTheEndArriveOnTheGuiThreadInOrder() {
    BackgroundRunner runner(nullptr, 10);
    std::vector<std::int64_t> seen;
    bool off_thread = false;
    QStringList events;
    connect(&runner, &BackgroundRunner::progress, this, [&](std::int64_t done, std::int64_t total) {
      off_thread |= QThread::currentThread() != qApp->thread();
      QCOMPARE(total, std::int64_t{100});
      seen.push_back(done);
    });
    connect(&runner, &BackgroundRunner::runningChanged, this, [&](bool running) {
      events << (running ? QStringLiteral("start") : QStringLiteral("end"));
    });
    std::atomic<bool> ended{false};
    bool done_on_gui = false, running_at_done = true;
    std::int64_t last_seen_at_done = -1;
    QVERIFY(runner.Start(100, Counting(100, ended), [&] {
      done_on_gui = QThread::currentThread() == qApp->thread();
      running_at_done = runner.running();
      last_seen_at_done = seen.back();
      events << QStringLiteral("done");
    }));
    QVERIFY(runner.running());
    // One job at a time.
    std::atomic<bool> second{false};
    QVERIFY(!runner.Start(1, Counting(1, second), [] {}));
    QTRY_VERIFY_WITH_TIMEOUT(!runner.running(), 10000);
    QVERIFY(ended);
    QVERIFY(!second);
    QVERIFY(!off_thread);
    QVERIFY(done_on_gui);
    QVERIFY(!running_at_done);
    QCOMPARE(last_seen_at_done, std::int64_t{100});
    QCOMPARE(seen.front(), std::int64_t{0});
    QVERIFY(std::is_sorted(seen.begin(), seen.end()));
    QVERIFY(seen.size() > 3);  // steps between the start and the end
    QCOMPARE(events, (QStringList{"start", "end", "done"}));
  }

  void CancelStopsTheJobAndStillRunsItsEnd() {
    BackgroundRunner runner(nullptr, 10);
    std::atomic<bool> ended{false};
    bool done = false;
    QVERIFY(runner.Start(1000000, Counting(1000000, ended), [&] { done = true; }));
    QVERIFY(!runner.cancelling());
    runner.Cancel();
    QVERIFY(runner.cancelling());
    QTRY_VERIFY_WITH_TIMEOUT(done, 3000);
    QVERIFY(ended);
    QVERIFY(!runner.running());
  }

  void StopAndDestructionJoinTheWorkerAndDropTheEnd() {
    std::atomic<bool> ended{false};
    bool done = false;
    BackgroundRunner runner(nullptr, 10);
    QVERIFY(runner.Start(1000000, Counting(1000000, ended), [&] { done = true; }));
    QVERIFY(runner.polling());
    runner.Stop();
    QVERIFY(ended);  // joined: the job has returned before Stop does
    QVERIFY(!runner.running());
    // No look is left to run the done step, nor one already posted.
    QVERIFY(!runner.polling());
    QCoreApplication::sendPostedEvents();
    QVERIFY(!done);

    std::atomic<bool> ended_again{false};
    auto owned = std::make_unique<BackgroundRunner>(nullptr, 10);
    QVERIFY(owned->Start(1000000, Counting(1000000, ended_again), [&] { done = true; }));
    owned.reset();
    QVERIFY(ended_again);
    // Gone, and its poll with it: only an event posted before could still run the done step.
    QCoreApplication::sendPostedEvents();
    QVERIFY(!done);
  }
};

TORVO_SCREEN_TEST_MAIN(BackgroundRunnerTest)
#include "background_runner_test.moc"
