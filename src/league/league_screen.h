// TFormLeague, the league room: the league (LeagueTab: every party of the game folder against
// every other in both roles, its standings, head-to-head table and exports) and the hill of the
// game folder (HillTab: HILL.DAT, which a chosen party challenges), each a tab of its own. The
// room wires them: one background runner for both, one source of run seeds, the hub's challenge
// of a party file just received. It writes only the files the player saves and HILL.DAT after a
// challenge; the game state and the roster stay as they are.
#pragma once

#include <QDialog>
#include <cstdint>
#include <memory>
#include <string>

#include "state/box.h"
#include "state/game_random.h"
#include "state/game_state.h"
#include "ui/background_runner_qt.h"

namespace Ui {
class TFormLeague;
}
class HillTab;
class LeagueTab;

class TFormLeague : public QDialog {
  Q_OBJECT

 public:
  TFormLeague(const torvo::GameState& state, torvo::Box& box, QWidget* parent = nullptr);
  // A run still going is cancelled and waited for.
  ~TFormLeague() override;

  bool running() const { return runner_.running(); }
  // The base seed the next run will take (runs draw their seeds from a copy of the game's).
  std::uint32_t next_seed() const;

  // Shows the hill with the party file of that CP932 name (in the game folder) chosen as the
  // challenger and starts its challenge, as the "挑戦" button does.
  void ChallengeWith(const std::string& party_file_name);

 public Q_SLOTS:
  void BitBtn1Click();
  void reject() override;

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  // Reads the teams and the hill afresh (not while a run goes on).
  void FormShow();
  void ShowProgress(std::int64_t done, std::int64_t total);
  void SetRunning(bool running);

  std::unique_ptr<Ui::TFormLeague> ui_;
  torvo::SeedSource seeds_;
  BackgroundRunner runner_;
  LeagueTab* league_ = nullptr;
  HillTab* hill_ = nullptr;
};
