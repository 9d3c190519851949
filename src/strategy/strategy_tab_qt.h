// The pages of the strategy room. Each page is a StrategyTab of its own, with a form of its own
// (the page's objectName, its window title the tab's title), which the room makes and adds in one
// line. A page works on what the room keeps for all of them, through StrategyRoom, and the room
// tells every page when that changes.
#pragma once

#include <QString>
#include <QWidget>
#include <cstdint>
#include <functional>

#include "arena/match_simulation.h"
#include "state/game_state.h"
#include "ui/background_runner_qt.h"

// What the strategy room keeps for its pages.
class StrategyRoom {
 public:
  // The game state as the room shows it, with the chosen opponent in slots 10..14: what every page
  // works on. A copy: the game's own state changes only by a saved line-up.
  virtual const torvo::GameState& parties() const = 0;
  // Whether an opponent party is chosen (none while the game folder holds no party file).
  virtual bool has_opponent() const = 0;
  // One run at a time, whichever page started it.
  virtual bool running() const = 0;
  // The base seed of the next run, drawn from the room's copy of the game's seed source: the runs
  // of all pages take their seeds in turn from one source, as the terminal takes its own.
  virtual std::uint32_t NextRunSeed() = 0;
  // Starts job on the room's runner (BackgroundRunner::Start): its progress shows under the tabs,
  // the room's cancel asks it to stop, closing the room stops it and drops done.
  virtual bool Run(std::int64_t total, BackgroundRunner::Job job, std::function<void()> done) = 0;
  // The status line under the tabs.
  virtual void Say(const QString& text) = 0;
  // Fills the progress bar: the run has ended short of the steps it announced.
  virtual void FillProgress() = 0;
  // The game state and the roster file now hold the own five in this order: the room shows it.
  virtual void LineupSaved(const torvo::Lineup& lineup) = 0;
  // The game state and the roster file now hold other abilities of the own warriors (and maybe
  // another order): the room shows the own party afresh, and every page starts again on it.
  virtual void RosterSaved() = 0;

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
  // The own five were saved in another order; the opponent stays.
  virtual void LineupChanged() {}
  // A run began or ended, or the opponent choice was filled: what may be pressed now.
  virtual void EnableControls() {}
  // The window has changed size, and the growing controls with it: pictures are drawn again.
  virtual void Resized() {}

 protected:
  StrategyRoom& room_;
};

// The texts the room's pages share: a position of the bout order ("先鋒"), and a warrior with
// the name of its class ("ガイア（戦士）").
QString StrategyPositionText(int position);
QString StrategyWarriorText(const torvo::WarriorSlot& slot);
