// The league room's hill (勝ち抜き（ヒル）): the hill of the game folder (HILL.DAT) with its
// teams, ages and standings, and the challenge of a chosen party, played in the background with
// progress and cancel; the hill's file is written only after a challenge that ran to its end (a
// damaged one only once the player agrees to start a new hill).
#pragma once

#include <QWidget>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "league/hill.h"
#include "league/league.h"
#include "state/box.h"
#include "state/game_random.h"
#include "state/game_state.h"
#include "ui/background_runner_qt.h"

namespace Ui {
class HillTab;
}

class HillTab : public QWidget {
  Q_OBJECT

 public:
  // Made inside tabs, the room's tab widget (the form's controls take the window's font). Its
  // challenges go on runner, which the room shares with the league, and draw their base seeds
  // from seeds.
  HillTab(QWidget* tabs, const torvo::GameState& state, torvo::Box& box, BackgroundRunner& runner,
          torvo::SeedSource& seeds);
  ~HillTab() override;

  // The hill as last read or written.
  const torvo::Hill& hill() const { return hill_; }

  // Reads the challengers and the hill afresh from the game folder (not while a run goes on).
  void ReadFolder();
  // Chooses the party file of that CP932 name (in the game folder) as the challenger and starts
  // its challenge, as the "挑戦" button does.
  void ChallengeWith(const std::string& party_file_name);

  // The page is in window, which may grow: the hill's table takes the growth, the lines under it
  // the width.
  void GrowWith(QWidget* window);
  // The runner's signals, whichever piece started the run.
  void ShowProgress(std::int64_t done, std::int64_t total);
  void SetRunning(bool running);

 public Q_SLOTS:
  void Button_challengeClick();
  void Button_hill_cancelClick();

 private:
  void FillChallengers();
  void ReadHillFile();
  void ShowHill();

  std::unique_ptr<Ui::HillTab> ui_;
  const torvo::GameState& state_;
  torvo::Box& box_;
  BackgroundRunner& runner_;
  torvo::SeedSource& seeds_;
  bool run_here_ = false;  // whether the run going on is a challenge

  torvo::Hill hill_;
  torvo::HillRead hill_read_ = torvo::HillRead::kMissing;
  std::vector<torvo::LeagueTeam> challengers_;
};
