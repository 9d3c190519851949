#include "league/league_screen.h"

#include <QCloseEvent>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QScreen>
#include <QShowEvent>
#include <QTableWidget>
#include <algorithm>
#include <cmath>

#include "arena/match_simulation.h"
#include "files/game_path.h"
#include "files/whole_write.h"
#include "league/league_export.h"
#include "ui/bar_chart_qt.h"
#include "ui/file_dialog_qt.h"
#include "ui/growing_window_qt.h"
#include "ui/help_browser_qt.h"
#include "ui/table_cells_qt.h"
#include "ui/text_qt.h"
#include "ui_league_screen.h"

using torvo::WorkerThreads;

namespace {

constexpr const char16_t* kLeagueCaption = u"リーグ戦";
const QColor kLeagueGrey(150, 150, 150);
const QColor kLeagueOwnRow(255, 244, 200);

// A strength as log-odds with its sign, "+0.42"; a value that rounds to zero has none.
QString LeagueSigned(double v) {
  if (std::abs(v) < 0.005) return QStringLiteral("0.00");
  return (v > 0 ? QStringLiteral("+") : QStringLiteral("-")) + QString::number(std::abs(v), 'f', 2);
}

QString LeagueSignedRange(const std::array<double, 2>& range) {
  return LeagueSigned(range[0]) + QStringLiteral(u"～") + LeagueSigned(range[1]);
}

QString LeagueName(const torvo::LeagueTeam& team) { return FromSjis(torvo::LeagueTeamName(team)); }

// Why a team's name is marked, for its cells' tooltips; "" for a team not marked.
QString LeagueIrregular(const torvo::LeagueTeam& team) {
  return FromSjis(torvo::IrregularPartyLine(team.irregular));
}

// The legend under a table: shown only when a team of it is marked; each such team in its tooltip.
void ShowLeagueLegend(QLabel* label, const torvo::LeagueTable& table) {
  if (!torvo::AnyIrregular(table)) {
    label->clear();
    label->setToolTip(QString());
    return;
  }
  label->setText(FromSjis(torvo::IrregularLegend()));
  QStringList lines;
  for (const torvo::TeamStanding& st : table.standings) {
    const torvo::LeagueTeam& team = table.teams[static_cast<std::size_t>(st.team)];
    if (!team.irregular.empty()) lines << FromSjis(torvo::IrregularTeamLine(team));
  }
  label->setToolTip(lines.join('\n'));
}

}  // namespace

TFormLeague::TFormLeague(const torvo::GameState& state, torvo::Box& box, QWidget* parent)
    : QDialog(parent),
      ui_(std::make_unique<Ui::TFormLeague>()),
      state_(state),
      box_(box),
      seeds_(state.seeds),
      runner_(this) {
  ui_->setupUi(this);
  SetHelpPage(this, kHelpScreensPage, "league");
  // The designed size is the starting size: the head-to-head table and the hill take what the
  // player adds, the standings and the lines above them the width.
  GrowWithWindow(this, ui_->TabWidget_parts);
  GrowInsideWithWindow(this, ui_->Tab_league, ui_->Table_matrix,
                       {ui_->Table_standings, ui_->Label_status, ui_->Label_advantage,
                        ui_->Label_matrix, ui_->Label_irregular});
  GrowInsideWithWindow(this, ui_->Tab_hill, ui_->Table_hill,
                       {ui_->Label_hill_info, ui_->ProgressBar_hill, ui_->Label_hill_status,
                        ui_->Label_hill_irregular});
  if (QScreen* screen = QGuiApplication::primaryScreen())
    move(screen->availableGeometry().center() - rect().center());

  const QString mono =
      QStringLiteral("QTableWidget { font-family: 'ＭＳ ゴシック'; font-size: 12px; }");
  for (QTableWidget* t : {ui_->Table_standings, ui_->Table_hill, ui_->Table_matrix}) {
    t->setSelectionMode(QAbstractItemView::NoSelection);
    t->setStyleSheet(mono);
    t->verticalHeader()->hide();
    t->horizontalHeader()->setFixedHeight(24);
    t->verticalHeader()->setDefaultSectionSize(22);
  }
  ui_->Table_standings->setColumnCount(8);
  ui_->Table_standings->setHorizontalHeaderLabels(
      {QStringLiteral(u"順位"), QStringLiteral(u"チーム"), QStringLiteral(u"勝"),
       QStringLiteral(u"敗"), QStringLiteral(u"勝率"), QStringLiteral(u"95％区間"),
       QStringLiteral(u"強さ"), QStringLiteral(u"95％区間")});
  for (int c = 0; c < 8; ++c)
    ui_->Table_standings->setColumnWidth(c, std::array{44, 232, 62, 62, 62, 120, 56, 100}[c]);
  ui_->Table_standings->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
  ui_->Table_hill->setColumnCount(9);
  ui_->Table_hill->setHorizontalHeaderLabels(
      {QStringLiteral(u"順位"), QStringLiteral(u"チーム"), QStringLiteral(u"年齢"),
       QStringLiteral(u"勝"), QStringLiteral(u"敗"), QStringLiteral(u"勝率"),
       QStringLiteral(u"95％区間"), QStringLiteral(u"強さ"), QStringLiteral(u"95％区間")});
  for (int c = 0; c < 9; ++c)
    ui_->Table_hill->setColumnWidth(c, std::array{44, 214, 44, 56, 56, 62, 116, 56, 90}[c]);
  ui_->Table_hill->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
  // The head-to-head table names its rows and columns itself.
  ui_->Table_matrix->verticalHeader()->show();
  ui_->Table_matrix->verticalHeader()->setFixedWidth(170);
  ui_->Table_matrix->horizontalHeader()->setFixedHeight(40);
  ui_->Table_matrix->horizontalHeader()->setDefaultSectionSize(72);

  connect(ui_->Button_start, &QPushButton::clicked, this, &TFormLeague::Button_startClick);
  connect(ui_->Button_cancel, &QPushButton::clicked, this, &TFormLeague::Button_cancelClick);
  connect(ui_->Button_hill_cancel, &QPushButton::clicked, this, &TFormLeague::Button_cancelClick);
  connect(ui_->Button_csv, &QPushButton::clicked, this, &TFormLeague::Button_csvClick);
  connect(ui_->Button_html, &QPushButton::clicked, this, &TFormLeague::Button_htmlClick);
  connect(ui_->Button_challenge, &QPushButton::clicked, this, &TFormLeague::Button_challengeClick);
  connect(ui_->BitBtn1, &QPushButton::clicked, this, &TFormLeague::BitBtn1Click);
  connect(&runner_, &BackgroundRunner::progress, this, &TFormLeague::ShowProgress);
  connect(&runner_, &BackgroundRunner::runningChanged, this, &TFormLeague::SetRunning);

  ui_->Label_status->setText(QStringLiteral(
      u"「開始」を押すと、自分のパーティーとゲームフォルダのパーティファイルが総当たりで戦います"));
  FormShow();
}

TFormLeague::~TFormLeague() { runner_.Stop(); }

std::uint32_t TFormLeague::next_seed() const {
  torvo::SeedSource copy = seeds_;
  return torvo::RunBaseSeed(copy);
}

void TFormLeague::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (!event->spontaneous()) FormShow();
}

// Every showing reads the folder afresh: party files and the hill may have come or changed.
void TFormLeague::FormShow() {
  if (running()) return;
  FillChallengers();
  ReadHillFile();
  ShowHill();
  SetRunning(false);
}

void TFormLeague::FillChallengers() {
  challengers_ = torvo::LeagueTeams(state_);
  QComboBox* combo = ui_->ComboBox_challenger;
  const int kept = combo->currentIndex();
  combo->clear();
  for (const torvo::LeagueTeam& team : challengers_) {
    QString text = LeagueName(team);
    if (!team.own) text += QStringLiteral(" (") + FromSjis(team.file_name) + QStringLiteral(")");
    combo->addItem(text);
  }
  combo->setCurrentIndex(kept >= 0 && kept < combo->count() ? kept : 0);
}

void TFormLeague::ReadHillFile() { hill_read_ = torvo::ReadHill(state_.program_dir, hill_); }

// ---------------------------------------------------------------------------------------------
// Runs in the background.

void TFormLeague::ShowProgress(std::int64_t done, std::int64_t total) {
  ShowRunProgress(runner_, hill_run_ ? ui_->ProgressBar_hill : ui_->ProgressBar_run,
                  hill_run_ ? ui_->Label_hill_status : ui_->Label_status, done, total,
                  QStringLiteral(u"試合中… %1 / %2 試合"));
}

void TFormLeague::SetRunning(bool running) {
  ui_->Button_start->setEnabled(!running);
  ui_->SpinBox_matches->setEnabled(!running);
  ui_->Button_challenge->setEnabled(!running && !challengers_.empty());
  ui_->ComboBox_challenger->setEnabled(!running);
  ui_->Button_cancel->setEnabled(running && !hill_run_);
  ui_->Button_hill_cancel->setEnabled(running && hill_run_);
  const bool exportable = !running && !table_.teams.empty() && !table_.cancelled;
  ui_->Button_csv->setEnabled(exportable);
  ui_->Button_html->setEnabled(exportable);
}

void TFormLeague::Button_cancelClick() {
  if (!CancelRun(runner_, hill_run_ ? ui_->Label_hill_status : ui_->Label_status)) return;
  ui_->Button_cancel->setEnabled(false);
  ui_->Button_hill_cancel->setEnabled(false);
}

void TFormLeague::BitBtn1Click() { reject(); }

void TFormLeague::reject() {
  runner_.Stop();
  QDialog::reject();
}

void TFormLeague::closeEvent(QCloseEvent* event) {
  runner_.Stop();
  QDialog::closeEvent(event);
}

// ---------------------------------------------------------------------------------------------
// The league.

void TFormLeague::Button_startClick() {
  if (running()) return;
  std::vector<torvo::LeagueTeam> teams = torvo::LeagueTeams(state_);
  if (teams.size() < 2) {
    ui_->Label_status->setText(
        QStringLiteral(u"リーグには二つ以上のパーティーがいります。相手のパーティファイル[*.PFD]"
                       u"をゲームのフォルダに置いてください。"));
    return;
  }
  const int matches = ui_->SpinBox_matches->value();
  const auto n = static_cast<std::int64_t>(teams.size());
  const std::uint32_t seed = torvo::RunBaseSeed(seeds_);
  auto result = std::make_shared<torvo::LeagueTable>();
  hill_run_ = false;
  ui_->ProgressBar_run->setValue(0);
  runner_.Start(
      n * (n - 1) * matches,
      [teams = std::move(teams), matches, seed, result](torvo::RunControl& control) {
        *result = torvo::PlayLeague(teams, matches, WorkerThreads(), seed, &control);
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
        SetRunning(false);
      });
}

void TFormLeague::ShowStandings(QTableWidget* view, const torvo::LeagueTable& table, bool with_ages,
                                bool greyed) {
  view->setRowCount(static_cast<int>(table.standings.size()));
  for (int r = 0; r < view->rowCount(); ++r) {
    const torvo::TeamStanding& st = table.standings[static_cast<std::size_t>(r)];
    const torvo::LeagueTeam& team = table.teams[static_cast<std::size_t>(st.team)];
    std::vector<QTableWidgetItem*> cells;
    cells.push_back(TableCell(QString::fromStdString(torvo::LeagueRankText(table, st))));
    cells.push_back(TableCell(LeagueName(team), Qt::AlignLeft | Qt::AlignVCenter));
    cells.back()->setToolTip(LeagueIrregular(team));
    if (with_ages)
      cells.push_back(TableCell(QString::number(hill_.ages[static_cast<std::size_t>(st.team)])));
    cells.push_back(TableCell(CountText(st.wins)));
    cells.push_back(TableCell(CountText(st.losses)));
    const bool played = st.wins + st.losses > 0;
    cells.push_back(TableCell(played ? ChartPercent(st.win_rate()) : QStringLiteral(u"－")));
    cells.push_back(TableCell(played ? IntervalText(st.interval()) : QStringLiteral(u"－")));
    cells.push_back(TableCell(played ? LeagueSigned(st.strength) : QStringLiteral(u"－")));
    cells.push_back(
        TableCell(played ? LeagueSignedRange(st.strength_interval) : QStringLiteral(u"－")));
    for (int c = 0; c < static_cast<int>(cells.size()); ++c) {
      if (team.own) cells[c]->setBackground(kLeagueOwnRow);
      if (greyed) cells[c]->setForeground(kLeagueGrey);
      view->setItem(r, c, cells[c]);
    }
  }
}

void TFormLeague::ShowTable(const torvo::LeagueTable& table, bool greyed) {
  ShowStandings(ui_->Table_standings, table, false, greyed);
  if (table.standings.size() >= 2) {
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

QFileDialog* TFormLeague::CsvDialog() {
  if (!csv_dialog_) {
    csv_dialog_ = MakeFileDialog(this, QStringLiteral("SaveDialog_csv"),
                                 QStringLiteral(u"リーグ表をCSVで保存"), state_.program_dir,
                                 QStringLiteral(u"CSVファイル(*.CSV)"), FileDialogUse::kSave,
                                 QStringLiteral("CSV"));
  }
  return csv_dialog_;
}

QFileDialog* TFormLeague::HtmlDialog() {
  if (!html_dialog_) {
    html_dialog_ = MakeFileDialog(this, QStringLiteral("SaveDialog_html"),
                                  QStringLiteral(u"リーグ表をHTMLで保存"), state_.program_dir,
                                  QStringLiteral(u"HTMLファイル(*.HTML *.HTM)"),
                                  FileDialogUse::kSave, QStringLiteral("HTML"));
  }
  return html_dialog_;
}

void TFormLeague::Export(QFileDialog* dialog, const QString& suffix, const std::string& bytes) {
  if (dialog->exec() != QDialog::Accepted || dialog->selectedFiles().isEmpty()) return;
  QString path = dialog->selectedFiles().first();
  if (QFileInfo(path).suffix().isEmpty()) path += QStringLiteral(".") + suffix;
  if (torvo::WriteFileWhole(QFile::encodeName(path).toStdString(), bytes)) return;
  box_.Show(ScreenSjis(QStringLiteral(u"[%1] が書けません\n書き込み禁止していませんか？")
                           .arg(QFileInfo(path).fileName())),
            ScreenSjis(QString::fromUtf16(kLeagueCaption)), torvo::BoxIcon::kStop);
}

void TFormLeague::Button_csvClick() {
  if (running() || table_.teams.empty() || table_.cancelled) return;
  CsvDialog()->selectFile(QStringLiteral("LEAGUE.CSV"));
  Export(CsvDialog(), QStringLiteral("CSV"), torvo::LeagueCsv(table_));
}

void TFormLeague::Button_htmlClick() {
  if (running() || table_.teams.empty() || table_.cancelled) return;
  HtmlDialog()->selectFile(QStringLiteral("LEAGUE.HTML"));
  Export(HtmlDialog(), QStringLiteral("HTML"),
         torvo::LeagueHtml(table_, QString::fromUtf16(kLeagueCaption).toStdString()));
}

// ---------------------------------------------------------------------------------------------
// The hill.

void TFormLeague::ShowHill() {
  QTableWidget* view = ui_->Table_hill;
  if (hill_read_ == torvo::HillRead::kDamaged) {
    view->setRowCount(0);
    ShowLeagueLegend(ui_->Label_hill_irregular, torvo::LeagueTable{});
    ui_->Label_hill_info->setStyleSheet(QStringLiteral("color: #c00000; font-weight: bold;"));
    ui_->Label_hill_info->setText(QStringLiteral(
        u"HILL.DAT が壊れています。「挑戦」を押すと、新しいヒルを始めるかどうかをたずねます"));
    return;
  }
  ui_->Label_hill_info->setStyleSheet(QStringLiteral("color: #000080; font-weight: bold;"));
  QString info = QStringLiteral(u"ヒル：最大%1チーム　1組%2試合ずつ両方の側で　これまでの挑戦 %3回")
                     .arg(hill_.size_limit)
                     .arg(CountText(hill_.matches_per_pair))
                     .arg(hill_.challenges);
  if (hill_.teams.empty()) info += QStringLiteral(u"　（まだだれもいません）");
  ui_->Label_hill_info->setText(info);
  const torvo::LeagueTable table = torvo::HillTable(hill_);
  ShowStandings(view, table, true, false);
  ShowLeagueLegend(ui_->Label_hill_irregular, table);
}

void TFormLeague::ChallengeWith(const std::string& party_file_name) {
  if (running()) return;
  FormShow();
  ui_->TabWidget_parts->setCurrentWidget(ui_->Tab_hill);
  for (std::size_t i = 0; i < challengers_.size(); ++i) {
    if (!challengers_[i].own && torvo::SameFileName(challengers_[i].file_name, party_file_name)) {
      ui_->ComboBox_challenger->setCurrentIndex(static_cast<int>(i));
      Button_challengeClick();
      return;
    }
  }
  ui_->Label_hill_status->setText(
      QStringLiteral(u"「%1」はパーティファイルとして読めません").arg(FromSjis(party_file_name)));
}

void TFormLeague::Button_challengeClick() {
  const int chosen = ui_->ComboBox_challenger->currentIndex();
  if (running() || chosen < 0 || chosen >= static_cast<int>(challengers_.size())) return;
  // The file as it is now: the hill is changed only from what the folder holds.
  ReadHillFile();
  ShowHill();
  auto next = std::make_shared<torvo::Hill>(hill_);
  if (hill_read_ == torvo::HillRead::kDamaged) {
    if (!box_.Ask(ScreenSjis(QStringLiteral(
                      u"HILL.DAT が壊れています。\n新しいヒルを始めて挑戦しますか？\n"
                      u"（挑戦が終わると、壊れたファイルは新しいヒルで置き換えられます）")),
                  ScreenSjis(QString::fromUtf16(kLeagueCaption))))
      return;
    *next = torvo::Hill{};
  }
  const torvo::LeagueTeam challenger = challengers_[static_cast<std::size_t>(chosen)];
  const std::int64_t matches = torvo::ChallengeMatches(*next, challenger);
  const std::uint32_t seed = torvo::RunBaseSeed(seeds_);
  auto outcome = std::make_shared<torvo::ChallengeOutcome>();
  hill_run_ = true;
  ui_->ProgressBar_hill->setValue(0);
  ui_->Label_hill_status->setText(
      QStringLiteral(u"「%1」が挑戦しています…").arg(LeagueName(challenger)));
  runner_.Start(
      matches,
      [next, challenger, seed, outcome](torvo::RunControl& control) {
        *outcome = torvo::ChallengeHill(*next, challenger, WorkerThreads(), seed, &control);
      },
      [this, next, challenger, outcome] {
        hill_run_ = false;
        SetRunning(false);
        if (outcome->cancelled) {
          ui_->Label_hill_status->setText(
              QStringLiteral(u"挑戦を中止しました。ヒルはそのままです"));
          return;
        }
        if (!torvo::WriteHill(state_.program_dir, *next)) {
          ui_->Label_hill_status->setText(QStringLiteral(u"ヒルは前のままです"));
          box_.Show(
              ScreenSjis(QStringLiteral(u"HILL.DAT が書けません\n書き込み禁止していませんか？")),
              ScreenSjis(QString::fromUtf16(kLeagueCaption)), torvo::BoxIcon::kStop);
          return;
        }
        hill_ = *next;
        hill_read_ = torvo::HillRead::kRead;
        ui_->ProgressBar_hill->setValue(1000);
        ShowHill();
        // The challenger is the last team of the table the challenge played.
        QString score;
        const auto newcomer = static_cast<int>(outcome->table.teams.size()) - 1;
        for (const torvo::TeamStanding& st : outcome->table.standings)
          if (st.team == newcomer && st.wins + st.losses > 0)
            score = QStringLiteral(u"（勝率 %1）").arg(ChartPercent(st.win_rate()));
        QString text;
        if (outcome->entered) {
          text = QStringLiteral(u"「%1」がヒルに入りました%2").arg(LeagueName(challenger), score);
          if (!outcome->pushed_off.empty())
            text +=
                QStringLiteral(u"\n「%1」が押し出されました").arg(FromSjis(outcome->pushed_off));
        } else {
          text = QStringLiteral(u"「%1」はヒルに入れませんでした%2\nいちばん低い成績でした")
                     .arg(LeagueName(challenger), score);
        }
        ui_->Label_hill_status->setText(text);
      });
}
