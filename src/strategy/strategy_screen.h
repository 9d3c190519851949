// TFormStrategy, the strategy room: odds against a chosen opponent party, played by the match
// engine on a copy of the game state in the background, and the exact damage odds of one action.
// The dialog keeps what its pages share (StrategyRoom): the opponent choice, the two parties shown,
// the seeds and the one runner with its progress, cancel and status line. Each tab is a page of its
// own (StrategyTab): the forecast, the pairing matrix, the best order, the damage odds and the
// design assistant.
#pragma once

#include <QDialog>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "state/box.h"
#include "state/game_state.h"
#include "strategy/strategy_tab_qt.h"
#include "ui/background_runner_qt.h"

namespace Ui {
class TFormStrategy;
}

class TFormStrategy : public QDialog, private StrategyRoom {
  Q_OBJECT

 public:
  // Works on its own copy of the state; only "この順番にする" (lineup) and "この案を登録" (the own
  // warriors' abilities and the lineup, after the player's confirmation) change state and save the
  // roster file.
  TFormStrategy(torvo::GameState& state, torvo::Box& box, QWidget* parent = nullptr);
  // A run still going is cancelled and waited for.
  ~TFormStrategy() override;

  bool running() const override { return runner_.running(); }
  // Party files came into the game folder or left it: the opponent list follows, keeping the
  // chosen party as the arena keeps its own (KeptOpponent: while it is listed, else the first),
  // and its results while it is the same party; during a run, once the run has ended.
  void OpponentFilesChanged();
  // The copy the runs play on: the state as it was shown, with the chosen opponent loaded.
  const torvo::GameState& work_state() const { return work_; }

 public Q_SLOTS:
  void ComboBox_opponentChange();
  void Button_cancelClick();
  void BitBtn1Click();
  void reject() override;

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  // What the pages share.
  const torvo::GameState& parties() const override { return work_; }
  bool has_opponent() const override;
  std::uint32_t NextRunSeed() override;
  bool Run(std::int64_t total, BackgroundRunner::Job job, std::function<void()> done) override;
  void Say(const QString& text) override;
  void FillProgress() override;
  void LineupSaved(const torvo::Lineup& lineup) override;
  void RosterSaved() override;

  // A page as the room's next tab.
  void AddTab(StrategyTab* tab);
  void FormShow();
  void FillOpponentChoice();
  // The parties above the tabs (and the pages' names of their warriors).
  void ShowParties();
  // Other parties are shown: every page starts afresh on them.
  void ShowNewParties();
  void ShowProgress(std::int64_t done, std::int64_t total);
  void SetRunning(bool running);

  std::unique_ptr<Ui::TFormStrategy> ui_;
  torvo::GameState& state_;
  torvo::Box& box_;
  torvo::GameState work_;
  torvo::SeedSource seeds_;
  BackgroundRunner runner_;
  bool reload_waiting_ = false;
  std::vector<StrategyTab*> tabs_;
};
