/*
 * Gathers the teams, has them played in the background and turns the result into two tables and
 * two export files. Button_startClick hands the runner a job that fills a fresh LeagueTable; the
 * finish step moves it into table_ and ShowTable draws it, grey if the run was cancelled. The
 * export slots write that same table_. The runner also serves the hill and its signals come here
 * for both, so run_here_ marks the runs started by this tab, and SetRunning sets the buttons from
 * that mark and table_.
 */
#include "league/league_tab_qt.h"

#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QTableWidget>
#include <algorithm>
#include <array>
#include <cmath>
#include <utility>
#include <vector>

#include "arena/match_simulation.h"
#include "files/whole_write.h"
#include "league/league_export.h"
#include "league/league_tables_qt.h"
#include "ui/bar_chart_qt.h"
#include "ui/file_dialog_qt.h"
#include "ui/growing_window_qt.h"
#include "ui/table_cells_qt.h"
#include "ui/text_qt.h"
#include "ui_league_tab_qt.h"

LeagueTab::LeagueTab(QWidget* tabs, const torvo::GameState& state, torvo::Box& box,
                     BackgroundRunner& runner, torvo::SeedSource& seeds)
    : QWidget(tabs),
      ui_(std::make_unique<Ui::LeagueTab>()),
      state_(state),
      box_(box),
      runner_(runner),
      seeds_(seeds) {
  ui_->setupUi(this);
  for (QTableWidget* t : {ui_->Table_standings, ui_->Table_matrix}) SetUpLeagueTable(t);
  // ShowLeagueStandings puts each cell at its position in the row, so this count, the titles and
  // the widths must match its eight cells; the age column, which would make nine, is not asked for
  // here.
  ui_->Table_standings->setColumnCount(8);
  ui_->Table_standings->setHorizontalHeaderLabels(
      {QStringLiteral(u"順位"), QStringLiteral(u"チーム"), QStringLiteral(u"勝"),
       QStringLiteral(u"敗"), QStringLiteral(u"勝率"), QStringLiteral(u"95％区間"),
       QStringLiteral(u"強さ"), QStringLiteral(u"95％区間")});
  for (int c = 0; c < 8; ++c)
    ui_->Table_standings->setColumnWidth(c, std::array{44, 232, 62, 62, 62, 120, 56, 100}[c]);
  ui_->Table_standings->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
  // The head-to-head table names its rows and columns itself.
  ui_->Table_matrix->verticalHeader()->show();
  ui_->Table_matrix->verticalHeader()->setFixedWidth(170);
  // Replaces the 24 that SetUpLeagueTable gave both tables, so these lines must stay after that
  // loop.
  ui_->Table_matrix->horizontalHeader()->setFixedHeight(40);
  ui_->Table_matrix->horizontalHeader()->setDefaultSectionSize(72);

  connect(ui_->Button_start, &QPushButton::clicked, this, &LeagueTab::Button_startClick);
  connect(ui_->Button_cancel, &QPushButton::clicked, this, &LeagueTab::Button_cancelClick);
  connect(ui_->Button_csv, &QPushButton::clicked, this, &LeagueTab::Button_csvClick);
  connect(ui_->Button_html, &QPushButton::clicked, this, &LeagueTab::Button_htmlClick);

  ui_->Label_status->setText(QStringLiteral(
      u"「開始」を押すと、自分のパーティーとゲームフォルダのパーティファイルが総当たりで戦います"));
}

// Stays in this file because unique_ptr needs the complete Ui::LeagueTab to delete it, and the
// header only declares that class.
LeagueTab::~LeagueTab() = default;

void LeagueTab::GrowWith(QWidget* window) {
  GrowInsideWithWindow(window, this, ui_->Table_matrix,
                       {ui_->Table_standings, ui_->Label_status, ui_->Label_advantage,
                        ui_->Label_matrix, ui_->Label_irregular});
}

void LeagueTab::ShowProgress(std::int64_t done, std::int64_t total) {
  // The hill's runs report through the same runner; without this test their counts would show in
  // the league's bar and status line.
  if (!run_here_) return;
  ShowRunProgress(runner_, ui_->ProgressBar_run, ui_->Label_status, done, total,
                  QStringLiteral(u"試合中… %1 / %2 試合"));
}

void LeagueTab::SetRunning(bool running) {
  // Cleared before the buttons are set but left alone on a start, so Cancel is offered here for a
  // league run and stays off while the hill runs.
  if (!running) run_here_ = false;
  ui_->Button_start->setEnabled(!running);
  ui_->SpinBox_matches->setEnabled(!running);
  ui_->Button_cancel->setEnabled(running && run_here_);
  // The table of an earlier run stays in table_ while a new one plays, but can be saved only when
  // nothing runs and it holds every match.
  const bool exportable = !running && !table_.teams.empty() && !table_.cancelled;
  ui_->Button_csv->setEnabled(exportable);
  ui_->Button_html->setEnabled(exportable);
}

void LeagueTab::Button_cancelClick() {
  if (!run_here_ || !CancelRun(runner_, ui_->Label_status)) return;
  ui_->Button_cancel->setEnabled(false);
}

void LeagueTab::Button_startClick() {
  if (runner_.running()) return;
  // Gathered anew at each start, so files put in the folder since the last run take part. The own
  // party is always the first entry: fewer than two means no other file could be used.
  std::vector<torvo::LeagueTeam> teams = torvo::LeagueTeams(state_);
  if (teams.size() < 2) {
    ui_->Label_status->setText(
        QStringLiteral(u"リーグには二つ以上のパーティーがいります。相手のパーティファイル[*.PFD]"
                       u"をゲームのフォルダに置いてください。"));
    return;
  }
  const int matches = ui_->SpinBox_matches->value();
  // Taken before the lambda below moves teams away: the arguments of a call have no fixed order,
  // so teams.size() inside Start's could read an emptied vector.
  const auto n = static_cast<std::int64_t>(teams.size());
  const std::uint32_t seed = torvo::RunBaseSeed(seeds_);
  // Owned by both lambdas, so the table lives until the last of them is gone. The job writes here
  // and not to table_, which the tab may still read during the run.
  auto result = std::make_shared<torvo::LeagueTable>();
  run_here_ = true;
  ui_->ProgressBar_run->setValue(0);
  // The total counts ordered pairs, as each two teams meet in both roles: 5 teams at 100 matches
  // give 5 * 4 * 100 = 2000.
  runner_.Start(
      n * (n - 1) * matches,
      [teams = std::move(teams), matches, seed, result](torvo::RunControl& control) {
        *result = torvo::PlayLeague(teams, matches, torvo::WorkerThreads(), seed, &control);
      },
      [this, result] {
        table_ = std::move(*result);
        ShowTable(table_, table_.cancelled);
        if (table_.cancelled)
          ui_->Label_status->setText(QStringLiteral(
              u"中止しました。灰色の表は途中までの試合だけの結果です（保存はできません）"));
        else
          ui_->Label_status->setText(
              QStringLiteral(u"%1チームの総当たりが終わりました（1組%2試合ずつ、両方の側で）")
                  .arg(table_.teams.size())
                  .arg(CountText(table_.matches_per_pair)));
        // Must follow the change of table_, because the export buttons depend on what it holds.
        SetRunning(false);
      });
}

void LeagueTab::ShowTable(const torvo::LeagueTable& table, bool greyed) {
  ShowLeagueStandings(ui_->Table_standings, table, nullptr, greyed);
  if (table.standings.size() >= 2) {
    // The advantage is in log-odds, and the logistic function below turns it into a win rate
    // between equals: 0 gives 0.5, and 0.4 gives 1 / (1 + exp(-0.4)), about 0.6.
    const double h = table.role_advantage;
    ui_->Label_advantage->setText(
        QStringLiteral(
            u"プレイする側の有利 %1（95％区間 %2）　互角の相手となら、プレイする側の勝率 %3")
            .arg(LeagueSigned(h), LeagueSignedRange(table.role_advantage_interval),
                 ChartPercent(1.0 / (1.0 + std::exp(-h)))));
  } else {
    ui_->Label_advantage->clear();
  }
  ui_->Label_advantage->setStyleSheet(greyed ? QStringLiteral("color: #969696;") : QString());

  // Rows and columns in the order of the standings: row playing the column's file.
  QTableWidget* m = ui_->Table_matrix;
  const int n = static_cast<int>(table.standings.size());
  m->clear();
  m->setRowCount(n);
  m->setColumnCount(n);
  for (int i = 0; i < n; ++i) {
    const torvo::LeagueTeam& team =
        table.teams[static_cast<std::size_t>(table.standings[static_cast<std::size_t>(i)].team)];
    auto* row = new QTableWidgetItem(LeagueName(team));
    auto* column = new QTableWidgetItem(LeagueName(team));
    row->setToolTip(LeagueIrregular(team));
    column->setToolTip(LeagueIrregular(team));
    m->setVerticalHeaderItem(i, row);
    m->setHorizontalHeaderItem(i, column);
  }
  // A column is as wide as its name needs (a marked name is longer), never below the default.
  for (int i = 0; i < n; ++i)
    m->setColumnWidth(i, std::max(m->horizontalHeader()->defaultSectionSize(),
                                  m->horizontalHeader()->sectionSizeHint(i)));
  ShowLeagueLegend(ui_->Label_irregular, table);
  QFont bold = m->font();
  bold.setBold(true);
  for (int r = 0; r < n; ++r) {
    // Turns rank positions into team indices, by which pairs is indexed: if the ranking is teams
    // 2, 0, 1, the cell in row 0, column 1 shows pairs[2][0], team 2 playing the file of team 0.
    const auto a = static_cast<std::size_t>(table.standings[static_cast<std::size_t>(r)].team);
    for (int c = 0; c < n; ++c) {
      const auto b = static_cast<std::size_t>(table.standings[static_cast<std::size_t>(c)].team);
      if (a == b) {
        QTableWidgetItem* item = TableCell(QStringLiteral(u"－"));
        item->setBackground(QColor(224, 224, 224));
        item->setForeground(kLeagueGrey);
        m->setItem(r, c, item);
        continue;
      }
      const torvo::PairResult& p = table.pairs[a][b];
      QTableWidgetItem* item =
          TableCell(p.matches > 0 ? ChartPercent(p.win_rate()) : QStringLiteral(u"－"));
      // One arg call fills all five places at once; chained calls could replace a marker such as
      // %2 standing inside a team's name.
      item->setToolTip(QStringLiteral(u"%1 がプレイ、%2 のファイル：%3試合%4勝　95％区間 %5")
                           .arg(LeagueName(table.teams[a]), LeagueName(table.teams[b]),
                                CountText(p.matches), CountText(p.wins),
                                IntervalText(p.interval())));
      if (greyed) {
        item->setForeground(kLeagueGrey);
      } else {
        item->setBackground(WinRateColour(p.win_rate()));
        item->setForeground(Qt::black);
        item->setFont(bold);
      }
      m->setItem(r, c, item);
    }
  }
}

// ---------------------------------------------------------------------------------------------
// The exports: exactly the bytes of the table's CSV or HTML, in a file the player names.

QFileDialog* LeagueTab::CsvDialog() {
  if (!csv_dialog_) {
    csv_dialog_ = MakeFileDialog(this, QStringLiteral("SaveDialog_csv"),
                                 QStringLiteral(u"リーグ表をCSVで保存"), state_.program_dir,
                                 QStringLiteral(u"CSVファイル(*.CSV)"), FileDialogUse::kSave,
                                 QStringLiteral("CSV"));
  }
  return csv_dialog_;
}

QFileDialog* LeagueTab::HtmlDialog() {
  if (!html_dialog_) {
    html_dialog_ = MakeFileDialog(this, QStringLiteral("SaveDialog_html"),
                                  QStringLiteral(u"リーグ表をHTMLで保存"), state_.program_dir,
                                  QStringLiteral(u"HTMLファイル(*.HTML *.HTM)"),
                                  FileDialogUse::kSave, QStringLiteral("HTML"));
  }
  return html_dialog_;
}

void LeagueTab::Export(QFileDialog* dialog, const QString& suffix, const std::string& bytes) {
  if (dialog->exec() != QDialog::Accepted || dialog->selectedFiles().isEmpty()) return;
  QString path = dialog->selectedFiles().first();
  // A name without a suffix gets one, so "results" becomes "results.CSV"; another suffix, as in
  // "results.txt", is kept.
  if (QFileInfo(path).suffix().isEmpty()) path += QStringLiteral(".") + suffix;
  if (torvo::WriteFileWhole(QFile::encodeName(path).toStdString(), bytes)) return;
  box_.Show(ScreenSjis(QStringLiteral(u"[%1] が書けません\n書き込み禁止していませんか？")
                           .arg(QFileInfo(path).fileName())),
            ScreenSjis(QString::fromUtf16(kLeagueCaption)), torvo::BoxIcon::kStop);
}

void LeagueTab::Button_csvClick() {
  if (runner_.running() || table_.teams.empty() || table_.cancelled) return;
  CsvDialog()->selectFile(QStringLiteral("LEAGUE.CSV"));
  Export(CsvDialog(), QStringLiteral("CSV"), torvo::LeagueCsv(table_));
}

void LeagueTab::Button_htmlClick() {
  if (runner_.running() || table_.teams.empty() || table_.cancelled) return;
  HtmlDialog()->selectFile(QStringLiteral("LEAGUE.HTML"));
  Export(HtmlDialog(), QStringLiteral("HTML"),
         torvo::LeagueHtml(table_, QString::fromUtf16(kLeagueCaption).toStdString()));
}
