// The league room's league (リーグ): every party of the game folder and the own party against
// each other in both roles, played in the background with progress and cancel; its standings, the
// advantage of the side that plays, the head-to-head table, and the CSV and HTML exports. It
// writes only the files the player saves.
#pragma once

#include <QWidget>
#include <cstdint>
#include <memory>
#include <string>

#include "league/league.h"
#include "state/box.h"
#include "state/game_random.h"
#include "state/game_state.h"
#include "ui/background_runner_qt.h"

namespace Ui {
class LeagueTab;
}
class QFileDialog;

class LeagueTab : public QWidget {
  Q_OBJECT

 public:
  // Made inside tabs, the room's tab widget (the form's controls take the window's font). Its runs
  // go on runner, which the room shares with the hill, and draw their base seeds from seeds.
  LeagueTab(QWidget* tabs, const torvo::GameState& state, torvo::Box& box, BackgroundRunner& runner,
            torvo::SeedSource& seeds);
  ~LeagueTab() override;

  // The league table last shown (empty before the first run).
  const torvo::LeagueTable& table() const { return table_; }

  // The export dialogs, made at their first use.
  QFileDialog* CsvDialog();
  QFileDialog* HtmlDialog();

  // The page is in window, which may grow: the head-to-head table takes the growth, the
  // standings and the lines around them the width.
  void GrowWith(QWidget* window);
  // The runner's signals, whichever piece started the run.
  void ShowProgress(std::int64_t done, std::int64_t total);
  void SetRunning(bool running);

 public Q_SLOTS:
  void Button_startClick();
  void Button_cancelClick();
  void Button_csvClick();
  void Button_htmlClick();

 private:
  void ShowTable(const torvo::LeagueTable& table, bool greyed);
  void Export(QFileDialog* dialog, const QString& suffix, const std::string& bytes);

  std::unique_ptr<Ui::LeagueTab> ui_;
  const torvo::GameState& state_;
  torvo::Box& box_;
  BackgroundRunner& runner_;
  torvo::SeedSource& seeds_;
  bool run_here_ = false;  // whether the run going on is the league's

  torvo::LeagueTable table_;
  QFileDialog* csv_dialog_ = nullptr;
  QFileDialog* html_dialog_ = nullptr;
};
