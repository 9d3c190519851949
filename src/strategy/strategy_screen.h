// TFormStrategy, the strategy room: odds against a chosen opponent party, played by the match
// engine on a copy of the game state in the background, and the exact damage odds of one action.
#pragma once

#include <QDialog>
#include <QImage>
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "arena/combat_rules.h"
#include "state/box.h"
#include "state/game_state.h"
#include "strategy/damage_odds.h"
#include "strategy/strategy.h"
#include "ui/background_runner_qt.h"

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

  bool running() const { return runner_.running(); }
  // Party files came into the game folder or left it: the opponent list follows, keeping the
  // chosen party as the arena keeps its own (KeptOpponent: while it is listed, else the first),
  // and its results while it is the same party; during a run, once the run has ended.
  void OpponentFilesChanged();
  // The copy the runs play on: the state as it was shown, with the chosen opponent loaded.
  const torvo::GameState& work_state() const { return work_; }
  const torvo::OrderRanking& ranking() const { return ranking_; }
  // The best orders measured again: the rows of the orders table, the ones "この順番にする" picks.
  const torvo::OrderCheck& order_check() const { return order_check_; }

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
  void resizeEvent(QResizeEvent* event) override;

 private:
  void FormShow();
  void FillOpponentChoice();
  bool reload_waiting_ = false;
  void ShowParties();
  void FillWarriorChoices();
  void ClearResults();
  void ClearForecast();
  void ClearPairings();
  void ClearOrders();
  void ShowProgress(std::int64_t done, std::int64_t total);
  void SetRunning(bool running);

  void ShowForecast(const torvo::MatchForecast& forecast, const torvo::MatchForecast& swapped);
  void ShowPairings(const torvo::PairingMatrix& matrix);
  void ShowRanking();
  void DrawSurvivors(const torvo::MatchForecast* forecast);
  // Draws the damage chart of the odds table's row.
  void DrawOddsChart(int row);

  std::unique_ptr<Ui::TFormStrategy> ui_;
  torvo::GameState& state_;
  torvo::Box& box_;
  torvo::GameState work_;
  torvo::SeedSource seeds_;

  BackgroundRunner runner_;

  torvo::OrderRanking ranking_;
  torvo::OrderCheck order_check_;
  // The damage as the real engine deals it, for the pair it was measured for.
  std::array<int, 2> measured_pair_{-1, -1};
  torvo::MeasuredOdds measured_;
  std::array<std::vector<double>, torvo::kCombatActions.size()> odds_rows_;
  std::array<std::array<int, 2>, torvo::kCombatActions.size()> odds_range_{};
  // The forecast shown, and the odds row charted (-1: none yet), to draw again at another size.
  std::optional<torvo::MatchForecast> forecast_;
  int odds_chart_row_ = -1;
  QImage survivors_chart_;
  QImage odds_chart_;
};
