/*
 * Runs one job on a worker thread while a timer on the GUI thread watches it. The two sides share
 * only control_ and finished_; signals, the done step and the other members stay on the GUI
 * thread. A joinable worker_ is what "running" means, so each way of ending joins it.
 */
#include "ui/background_runner_qt.h"

#include <QLabel>
#include <QProgressBar>
#include <algorithm>
#include <utility>

#include "ui/table_cells_qt.h"

BackgroundRunner::BackgroundRunner(QObject* parent, int poll_milliseconds) : QObject(parent) {
  poll_.setInterval(poll_milliseconds);
  connect(&poll_, &QTimer::timeout, this, &BackgroundRunner::Poll);
}

BackgroundRunner::~BackgroundRunner() {
  if (!running()) return;
  control_.cancel = true;
  // Destroying a joinable std::thread would end the program.
  worker_.join();
}

bool BackgroundRunner::Start(std::int64_t total, Job job, std::function<void()> done) {
  if (running()) return false;
  control_.done = 0;
  control_.cancel = false;
  finished_ = false;
  total_ = std::max<std::int64_t>(total, 1);
  on_done_ = std::move(done);
  worker_ = std::thread([this, job = std::move(job)] {
    job(control_);
    // Pairs with the acquire in Poll, making the job's writes visible to the done step.
    finished_.store(true, std::memory_order_release);
  });
  poll_.start();
  Q_EMIT runningChanged(true);
  Q_EMIT progress(0, total_);
  return true;
}

void BackgroundRunner::Cancel() {
  if (running()) control_.cancel = true;
}

void BackgroundRunner::Stop() {
  if (!running()) return;
  control_.cancel = true;
  worker_.join();
  poll_.stop();
  on_done_ = nullptr;
  Q_EMIT runningChanged(false);
}

void BackgroundRunner::Poll() {
  // Read before the count, so the progress sent in the finishing poll is the final one.
  const bool finished = finished_.load(std::memory_order_acquire);
  Q_EMIT progress(std::min(control_.done.load(), total_), total_);
  if (!finished) return;
  poll_.stop();
  worker_.join();
  // Moved out first, so that the done step may itself call Start, which fills on_done_ again.
  std::function<void()> done = std::move(on_done_);
  on_done_ = nullptr;
  Q_EMIT runningChanged(false);
  if (done) done();
}

void ShowRunProgress(const BackgroundRunner& runner, QProgressBar* bar, QLabel* status,
                     std::int64_t done, std::int64_t total, const QString& text) {
  // In thousandths: 3 of 8 gives 375.
  bar->setValue(static_cast<int>(done * 1000 / std::max<std::int64_t>(total, 1)));
  if (runner.running() && !runner.cancelling())
    status->setText(text.arg(CountText(done), CountText(total)));
}

bool CancelRun(BackgroundRunner& runner, QLabel* status) {
  if (!runner.running()) return false;
  runner.Cancel();
  status->setText(QStringLiteral(u"中止しています…"));
  return true;
}
