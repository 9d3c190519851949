// TFormStrategy, the strategy room: odds against a chosen opponent party, played by the match
// engine on a copy of the game state in the background, and the exact damage odds of one action.
#pragma once

#include <QDialog>
#include <QImage>
#include <QTimer>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <thread>

#include "state/box.h"
#include "state/game_state.h"
#include "strategy/strategy.h"

namespace Ui {
class TFormStrategy;
}

class TFormStrategy : public QDialog {
  Q_OBJECT

 public:
  // Works on its own copy of the state; only "この順番にする" changes state (lineup) and saves
  // the roster file.
  TFormStrategy(torvo::GameState& state, torvo::Box& box, QWidget* parent = nullptr);
  // A run still going is cancelled and waited for.
  ~TFormStrategy() override;

  bool running() const { return worker_.joinable(); }
  // The copy the runs play on: the state as it was shown, with the chosen opponent loaded.
  const torvo::GameState& work_state() const { return work_; }
  const torvo::OrderRanking& ranking() const { return ranking_; }

  // The pictures as last drawn.
  const QImage& survivors_chart() const { return survivors_chart_; }
  const QImage& odds_chart() const { return odds_chart_; }

 public Q_SLOTS:
  void ComboBox_opponentChange();
  void Button_forecastClick();
  void Button_pairingClick();
  void Button_ordersClick();
  void Button_use_orderClick();
  void Button_cancelClick();
  void BitBtn1Click();
  void ShowOdds();
  void reject() override;

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void FormShow();
  void FillOpponentChoice();
  void ShowParties();
  void FillWarriorChoices();
  void ClearResults();
  // Runs work on a worker thread; total is what control.done counts up to. done runs on the GUI
  // thread once the worker has finished, cancelled or not.
  void StartRun(std::int64_t total, std::function<void()> work, std::function<void()> done);
  void PollRun();
  void SetRunning(bool running);
  // Cancels a run in progress and waits for its worker.
  void StopRun();
  std::uint32_t FreshSeed();

  void ShowForecast(const torvo::MatchForecast& forecast);
  void ShowPairings(const torvo::PairingMatrix& matrix);
  void ShowRanking();
  void DrawSurvivors(const torvo::MatchForecast* forecast);
  void DrawOddsChart(const std::vector<double>& probability, int min, int max);

  std::unique_ptr<Ui::TFormStrategy> ui_;
  torvo::GameState& state_;
  torvo::Box& box_;
  torvo::GameState work_;
  torvo::SeedSource seeds_;

  std::thread worker_;
  torvo::RunControl control_;
  std::atomic<bool> finished_{false};
  std::int64_t total_ = 0;
  std::function<void()> on_done_;
  QTimer poll_;

  torvo::MatchForecast forecast_;
  torvo::PairingMatrix pairings_;
  torvo::OrderRanking ranking_;
  std::array<std::vector<double>, 10> odds_rows_;
  std::array<std::array<int, 2>, 10> odds_range_{};
  QImage survivors_chart_;
  QImage odds_chart_;
};
