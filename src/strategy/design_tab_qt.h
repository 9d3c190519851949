// The strategy room's design assistant (設計): the own five's abilities and order that do best
// against a field of parties (the game folder's party files with the sparring parties, or the
// hill's teams), each team weighed equally, by the field's Nash mixture or as the player sets in
// the table, both roles counted in the share the player sets. Sparring parties can be grown first
// (kept in sparring/), warriors locked. The best so far shows as it improves; at the end the
// proposal beside the current party, drawn as the party screen draws its members, with its rate
// claimed and measured again, the current party's on the same matches and the improvement, each
// with its 95% interval. "この案を登録" stores the proposal in the roster after a confirmation that
// lists every change; "訓練場で試す" puts one proposed warrior into the training copy. Nothing
// else changes the game state.
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "design/build.h"
#include "design/session.h"
#include "league/league.h"
#include "state/box.h"
#include "state/game_state.h"
#include "strategy/strategy_tab_qt.h"

namespace Ui {
class DesignTab;
}

class DesignTab : public StrategyTab {
  Q_OBJECT

 public:
  // The proposal goes into state (the own warriors' abilities and the line-up) and the roster
  // file only by "この案を登録", a warrior into the training copy only by "訓練場で試す"; box
  // asks and tells.
  DesignTab(StrategyRoom& room, QWidget* tabs, torvo::GameState& state, torvo::Box& box);
  ~DesignTab() override;

  // The last run's outcome and its proposal (none before a run ends).
  const std::optional<torvo::DesignRun>& last_run() const { return last_run_; }
  // The teams listed in the table, in its rows' order.
  const std::vector<torvo::LeagueTeam>& teams() const { return teams_; }

  void GrowWith(QWidget* window) override;
  void PartiesChanged() override;
  void LineupChanged() override;
  void EnableControls() override;

 public Q_SLOTS:
  void Button_designClick();
  void Button_adoptClick();
  void Button_tryClick();

 private:
  // The field's teams read afresh into the table, every one used, weight 1.
  void FillField();
  // The teams ticked in the table, with their weights.
  std::vector<torvo::LeagueTeam> ChosenTeams(std::vector<double>& weights) const;
  void ShowCurrent();
  void ShowProposal(const torvo::Build& build);
  void ShowBest(double rate, std::int64_t matches);
  void ShowRates(const torvo::DesignRun& run);
  void ClearProposal();

  std::unique_ptr<Ui::DesignTab> ui_;
  torvo::GameState& state_;
  torvo::Box& box_;
  std::vector<torvo::LeagueTeam> teams_;
  std::optional<torvo::DesignRun> last_run_;
};
