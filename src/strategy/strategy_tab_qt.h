// The pages of the strategy room. Each page is a StrategyTab of its own, with a form of its own
// (the page's objectName, its window title the tab's title), which the room makes and adds in one
// line. A page works on what the room keeps for all of them, through StrategyRoom, and the room
// tells every page when that changes.
#pragma once

#include <QString>
#include <QWidget>

#include "state/game_state.h"

// What the strategy room keeps for its pages.
class StrategyRoom {
 public:
  // The game state as the room shows it, with the chosen opponent in slots 10..14: what every page
  // works on. A copy: the game's own state changes only by a saved line-up.
  virtual const torvo::GameState& parties() const = 0;

 protected:
  ~StrategyRoom() = default;
};

class StrategyTab : public QWidget {
  Q_OBJECT

 public:
  // Made inside tabs, the room's tab widget, so that the form's controls take the window's font
  // when their style sheets are set; the room then adds the page as its next tab.
  StrategyTab(StrategyRoom& room, QWidget* tabs) : QWidget(tabs), room_(room) {}

  // The page is in its window, which may grow from its designed size: the page's growing controls
  // take the growth (GrowInsideWithWindow).
  virtual void GrowWith(QWidget* /*window*/) {}
  // Other parties are shown (another opponent chosen, the room shown afresh): what was worked out
  // for the last ones goes.
  virtual void PartiesChanged() {}
  // The window has changed size, and the growing controls with it: pictures are drawn again.
  virtual void Resized() {}

 protected:
  StrategyRoom& room_;
};

// The texts the room's pages share: a position of the bout order ("先鋒"), and a warrior with
// the name of its class ("ガイア（戦士）").
QString StrategyPositionText(int position);
QString StrategyWarriorText(const torvo::WarriorSlot& slot);
