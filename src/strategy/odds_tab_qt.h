// The strategy room's damage odds (ダメージ計算): for a chosen attacker and defender, every action
// the attacker can take, whether it is usable, the exact damage it deals and the chance of a
// knock-out within the chosen number of actions; beside them the damage the real engine dealt in
// seeded bouts of the two, and the chart of the chosen action's damage.
#pragma once

#include <QImage>
#include <array>
#include <memory>
#include <vector>

#include "arena/combat_rules.h"
#include "strategy/damage_odds.h"
#include "strategy/strategy_tab_qt.h"

namespace Ui {
class OddsTab;
}

class OddsTab : public StrategyTab {
  Q_OBJECT

 public:
  OddsTab(StrategyRoom& room, QWidget* tabs);
  ~OddsTab() override;

  // The chart as last drawn.
  const QImage& odds_chart() const { return odds_chart_; }

  void GrowWith(QWidget* window) override;
  void PartiesChanged() override;
  void Resized() override;

 public Q_SLOTS:
  void ShowOdds();

 private:
  void FillWarriorChoices();
  // Draws the damage chart of the table's row.
  void DrawOddsChart(int row);

  std::unique_ptr<Ui::OddsTab> ui_;
  // The damage as the real engine deals it, for the pair it was measured for.
  std::array<int, 2> measured_pair_{-1, -1};
  torvo::MeasuredOdds measured_;
  std::array<std::vector<double>, torvo::kCombatActions.size()> odds_rows_;
  std::array<std::array<int, 2>, torvo::kCombatActions.size()> odds_range_{};
  // The row charted (-1: none yet), to draw again at another size.
  int odds_chart_row_ = -1;
  QImage odds_chart_;
};
