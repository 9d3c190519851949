// The strategy room's pairing matrix (一騎打ち表): single bouts of every own position against every
// opponent position, each cell its win rate with the 95% interval, coloured by the rate.
#pragma once

#include <memory>

#include "strategy/strategy.h"
#include "strategy/strategy_tab_qt.h"

namespace Ui {
class PairingTab;
}

class PairingTab : public StrategyTab {
  Q_OBJECT

 public:
  PairingTab(StrategyRoom& room, QWidget* tabs);
  ~PairingTab() override;

  void GrowWith(QWidget* window) override;
  void PartiesChanged() override;
  void LineupChanged() override;
  void EnableControls() override;

 public Q_SLOTS:
  void Button_pairingClick();

 private:
  // The rows and columns named after the warriors in each position.
  void ShowPositions();
  void ClearPairings();
  void ShowPairings(const torvo::PairingMatrix& matrix);

  std::unique_ptr<Ui::PairingTab> ui_;
};
