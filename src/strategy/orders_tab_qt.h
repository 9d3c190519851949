// The strategy room's best order (最適な順番): all 120 orders of the own five on the same seeded
// matches, the leaders measured again on fresh matches and compared with the first; the order
// chosen in the table saved as the roster's line-up ("この順番にする"), the one change the room
// makes to the game state.
#pragma once

#include <memory>

#include "state/box.h"
#include "state/game_state.h"
#include "strategy/strategy.h"
#include "strategy/strategy_tab_qt.h"

namespace Ui {
class OrdersTab;
}

class OrdersTab : public StrategyTab {
  Q_OBJECT

 public:
  // A saved order goes into state (its line-up) and the roster file; box says so.
  OrdersTab(StrategyRoom& room, QWidget* tabs, torvo::GameState& state, torvo::Box& box);
  ~OrdersTab() override;

  const torvo::OrderRanking& ranking() const { return ranking_; }
  // The best orders measured again: the rows of the table, the ones "この順番にする" picks.
  const torvo::OrderCheck& order_check() const { return order_check_; }

  void GrowWith(QWidget* window) override;
  void PartiesChanged() override;
  void EnableControls() override;

 public Q_SLOTS:
  void Button_ordersClick();
  void Button_use_orderClick();

 private:
  void ClearOrders();
  void ShowRanking();
  // Whether row of the table holds a measured order.
  bool HoldsOrder(int row) const;

  std::unique_ptr<Ui::OrdersTab> ui_;
  torvo::GameState& state_;
  torvo::Box& box_;
  torvo::OrderRanking ranking_;
  torvo::OrderCheck order_check_;
};
