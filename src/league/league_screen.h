// TFormLeague, the league room: every party of the game folder against every other in both
// roles, played in the background, with its standings, head-to-head table and exports; and the
// hill of the game folder (HillTab: HILL.DAT, which a chosen party challenges), a tab of its own.
// One background runner and one source of run seeds serve both. It writes only the files the
// player saves and HILL.DAT after a challenge; the game state and the roster stay as they are.
#pragma once

#include <QDialog>
#include <cstdint>
#include <memory>
#include <string>

#include "league/league.h"
#include "state/box.h"
#include "state/game_state.h"
#include "ui/background_runner_qt.h"

namespace Ui {
class TFormLeague;
}
class HillTab;
class QFileDialog;

class TFormLeague : public QDialog {
  Q_OBJECT

 public:
  TFormLeague(const torvo::GameState& state, torvo::Box& box, QWidget* parent = nullptr);
  // A run still going is cancelled and waited for.
  ~TFormLeague() override;

  bool running() const { return runner_.running(); }
  // The league table last shown (empty before the first run).
  const torvo::LeagueTable& table() const { return table_; }
  // The base seed the next run will take (runs draw their seeds from a copy of the game's).
  std::uint32_t next_seed() const;

  // The export dialogs, made at their first use.
  QFileDialog* CsvDialog();
  QFileDialog* HtmlDialog();

  // Shows the hill with the party file of that CP932 name (in the game folder) chosen as the
  // challenger and starts its challenge, as the "挑戦" button does.
  void ChallengeWith(const std::string& party_file_name);

 public Q_SLOTS:
  void Button_startClick();
  void Button_cancelClick();
  void Button_csvClick();
  void Button_htmlClick();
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

  void ShowTable(const torvo::LeagueTable& table, bool greyed);
  void Export(QFileDialog* dialog, const QString& suffix, const std::string& bytes);

  std::unique_ptr<Ui::TFormLeague> ui_;
  const torvo::GameState& state_;
  torvo::Box& box_;
  torvo::SeedSource seeds_;
  BackgroundRunner runner_;
  bool league_run_ = false;  // whether the run going on is the league's
  HillTab* hill_ = nullptr;

  torvo::LeagueTable table_;
  QFileDialog* csv_dialog_ = nullptr;
  QFileDialog* html_dialog_ = nullptr;
};
