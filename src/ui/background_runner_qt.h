// Core work in the background for a screen: one job at a time on a worker thread (the job may
// spread itself over more), its progress read on the GUI thread at a steady pace, a cancel the
// job sees within moments, and no thread left behind when the runner goes.
#pragma once

#include <QObject>
#include <QTimer>
#include <atomic>
#include <cstdint>
#include <functional>
#include <thread>

#include "state/game_random.h"
#include "state/run_control.h"

class QLabel;
class QProgressBar;
class BackgroundRunner : public QObject {
  Q_OBJECT

 public:
  using Job = std::function<void(torvo::RunControl& control)>;

  explicit BackgroundRunner(QObject* parent = nullptr, int poll_milliseconds = 50);
  // A job still going is cancelled and waited for; its done step does not run.
  ~BackgroundRunner() override;

  bool running() const { return worker_.joinable(); }
  // Whether Cancel was asked for the job now running.
  bool cancelling() const { return control_.cancel.load(); }
  // Whether the runner still looks at a job: from Start until the look that finds it returned,
  // or until Stop. The done step runs from such a look only.
  bool polling() const { return poll_.isActive(); }

  // Runs job(control) on a worker thread, unless a job is running (then false). total is what
  // control.done counts up to. done runs on the GUI thread once the job has returned, cancelled
  // or not, after the last progress and after running() has turned false.
  bool Start(std::int64_t total, Job job, std::function<void()> done);
  // Asks the job to stop; its done step still runs when it has.
  void Cancel();
  // Cancels and waits for the worker now; the done step is dropped.
  void Stop();

 Q_SIGNALS:
  // On the GUI thread: once at the start (0), at every poll, and once at the end.
  void progress(std::int64_t done, std::int64_t total);
  // On the GUI thread, when a job starts and when it has ended (or been stopped).
  void runningChanged(bool running);

 private:
  void Poll();

  std::thread worker_;
  torvo::RunControl control_;
  std::atomic<bool> finished_{false};
  std::int64_t total_ = 1;
  std::function<void()> on_done_;
  QTimer poll_;
};

// What a screen shows of its runs, the same in every room.

// A progress signal on the screen: bar (0..1000) at done of total; and, while the job goes on and
// no cancel was asked for, status shows text with the counts of done and total for %1 and %2.
void ShowRunProgress(const BackgroundRunner& runner, QProgressBar* bar, QLabel* status,
                     std::int64_t done, std::int64_t total, const QString& text);

// Cancel pressed: asks the running job to stop and says so on status until its done step speaks.
// False, doing nothing, when no job runs.
bool CancelRun(BackgroundRunner& runner, QLabel* status);
