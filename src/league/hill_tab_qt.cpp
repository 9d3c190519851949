/*
 * Shows the stored hill and runs challenges against it on a runner shared with the league.
 * ReadFolder fills the challenger list and the table; a click then rereads the hill, asks what
 * needs asking and hands a copy to the background. When the run ends, the finished callback writes
 * that copy and takes it over as hill_ only if the write succeeded. The flag run_here_ tells this
 * tab's runs from the league's, whose signals arrive here too.
 */
#include "league/hill_tab_qt.h"

#include <QHeaderView>
#include <QTableWidget>
#include <array>
#include <memory>

#include "arena/match_simulation.h"
#include "files/game_path.h"
#include "league/league_tables_qt.h"
#include "ui/bar_chart_qt.h"
#include "ui/growing_window_qt.h"
#include "ui/table_cells_qt.h"
#include "ui/text_qt.h"
#include "ui_hill_tab_qt.h"

// The state, box, runner and seeds are kept as references, so they must outlive the tab.
HillTab::HillTab(QWidget* tabs, const torvo::GameState& state, torvo::Box& box,
                 BackgroundRunner& runner, torvo::SeedSource& seeds)
    : QWidget(tabs),
      ui_(std::make_unique<Ui::HillTab>()),
      state_(state),
      box_(box),
      runner_(runner),
      seeds_(seeds) {
  ui_->setupUi(this);
  SetUpLeagueTable(ui_->Table_hill);
  ui_->Table_hill->setColumnCount(9);
  ui_->Table_hill->setHorizontalHeaderLabels(
      {QStringLiteral(u"順位"), QStringLiteral(u"チーム"), QStringLiteral(u"年齢"),
       QStringLiteral(u"勝"), QStringLiteral(u"敗"), QStringLiteral(u"勝率"),
       QStringLiteral(u"95％区間"), QStringLiteral(u"強さ"), QStringLiteral(u"95％区間")});
  for (int c = 0; c < 9; ++c)
    ui_->Table_hill->setColumnWidth(c, std::array{44, 214, 44, 56, 56, 62, 116, 56, 90}[c]);
  // The team column takes whatever width the others leave, so its 214 above doesn't hold once the
  // table is laid out.
  ui_->Table_hill->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);

  connect(ui_->Button_challenge, &QPushButton::clicked, this, &HillTab::Button_challengeClick);
  connect(ui_->Button_hill_cancel, &QPushButton::clicked, this, &HillTab::Button_hill_cancelClick);
}

// Defined here, where Ui::HillTab is a complete type; the header only declares it, and the
// unique_ptr needs the whole type to delete it.
HillTab::~HillTab() = default;

void HillTab::GrowWith(QWidget* window) {
  GrowInsideWithWindow(window, this, ui_->Table_hill,
                       {ui_->Label_hill_info, ui_->ProgressBar_hill, ui_->Label_hill_status,
                        ui_->Label_hill_irregular});
}

// Party files and the hill may have come or changed since the last look.
void HillTab::ReadFolder() {
  FillChallengers();
  ReadHillFile();
  ShowHill();
  // Comes after FillChallengers, because the challenge button is enabled only when there is a
  // challenger.
  SetRunning(runner_.running());
}

// Entry i of the box must be challengers_[i], as Button_challengeClick uses the box's index
// directly. The choice is kept by its place in the list; with none before, or a place past the new
// end, the first entry is chosen, which is the own party.
void HillTab::FillChallengers() {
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

// After kDamaged, hill_ may still hold the hill read before, so hill_read_ has to be asked before
// hill_ is used.
void HillTab::ReadHillFile() { hill_read_ = torvo::ReadHill(state_.program_dir, hill_); }

void HillTab::ShowProgress(std::int64_t done, std::int64_t total) {
  if (!run_here_) return;
  ShowRunProgress(runner_, ui_->ProgressBar_hill, ui_->Label_hill_status, done, total,
                  QStringLiteral(u"試合中… %1 / %2 試合"));
}

void HillTab::SetRunning(bool running) {
  // The end of a run clears the flag, so a league run that starts next can't enable this tab's
  // cancel button or move its progress bar.
  if (!running) run_here_ = false;
  ui_->Button_challenge->setEnabled(!running && !challengers_.empty());
  ui_->ComboBox_challenger->setEnabled(!running);
  ui_->Button_hill_cancel->setEnabled(running && run_here_);
}

void HillTab::Button_hill_cancelClick() {
  if (!run_here_ || !CancelRun(runner_, ui_->Label_hill_status)) return;
  // Disabled at once, as the run may take a moment to stop and a second press would add nothing.
  ui_->Button_hill_cancel->setEnabled(false);
}

void HillTab::ShowHill() {
  QTableWidget* view = ui_->Table_hill;
  // Returns before hill_ is touched, so no stale teams are shown beside the warning.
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
  ShowLeagueStandings(view, table, &hill_.ages, false);
  ShowLeagueLegend(ui_->Label_hill_irregular, table);
}

// Searches the list as FillChallengers last made it, so a file that has just arrived needs
// ReadFolder first. The own party is skipped, since it is not chosen by a file name.
void HillTab::ChallengeWith(const std::string& party_file_name) {
  if (runner_.running()) return;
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

void HillTab::Button_challengeClick() {
  const int chosen = ui_->ComboBox_challenger->currentIndex();
  if (runner_.running() || chosen < 0 || chosen >= static_cast<int>(challengers_.size())) return;
  // The file as it is now: the hill is changed only from what the folder holds.
  ReadHillFile();
  ShowHill();
  // The run gets a copy that it shares with the finished callback, so hill_ can go on being shown
  // while the challenge plays.
  auto next = std::make_shared<torvo::Hill>(hill_);
  if (hill_read_ == torvo::HillRead::kDamaged) {
    if (!box_.Ask(ScreenSjis(QStringLiteral(
                      u"HILL.DAT が壊れています。\n新しいヒルを始めて挑戦しますか？\n"
                      u"（挑戦が終わると、壊れたファイルは新しいヒルで置き換えられます）")),
                  ScreenSjis(QString::fromUtf16(kLeagueCaption))))
      return;
    *next = torvo::Hill{};
  }
  // Copied out of the list, so the callbacks below don't depend on challengers_ staying the same
  // during the run.
  const torvo::LeagueTeam challenger = challengers_[static_cast<std::size_t>(chosen)];
  // The same team, unchanged, challenging again would start its age anew: only when asked to.
  if (const int kept = torvo::UnchangedOnHill(*next, challenger);
      kept >= 0 &&
      !box_.Ask(ScreenSjis(QStringLiteral(u"「%1」は変わらないままヒルにいます（年齢 %2）。\n"
                                          u"もう一度挑戦すると、年齢は 0 に戻ります。"
                                          u"挑戦しますか？")
                               .arg(LeagueName(challenger))
                               .arg(next->ages[static_cast<std::size_t>(kept)])),
                ScreenSjis(QString::fromUtf16(kLeagueCaption)))) {
    ui_->Label_hill_status->setText(QStringLiteral(u"挑戦しませんでした。ヒルはそのままです"));
    return;
  }
  const std::int64_t matches = torvo::ChallengeMatches(*next, challenger);
  // Drawn after the questions, so a challenge the player declines takes no seed from seeds_.
  const std::uint32_t seed = torvo::RunBaseSeed(seeds_);
  auto outcome = std::make_shared<torvo::ChallengeOutcome>();
  // Set before Start, so that a running signal finds it true and SetRunning enables the cancel
  // button.
  run_here_ = true;
  ui_->ProgressBar_hill->setValue(0);
  ui_->Label_hill_status->setText(
      QStringLiteral(u"「%1」が挑戦しています…").arg(LeagueName(challenger)));
  runner_.Start(
      matches,
      [next, challenger, seed, outcome](torvo::RunControl& control) {
        *outcome = torvo::ChallengeHill(*next, challenger, torvo::WorkerThreads(), seed, &control);
      },
      [this, next, challenger, outcome] {
        SetRunning(false);
        if (outcome->cancelled) {
          ui_->Label_hill_status->setText(
              QStringLiteral(u"挑戦を中止しました。ヒルはそのままです"));
          return;
        }
        // On failure hill_ is left alone, so the tab keeps the hill it had before the challenge
        // and the new result is dropped.
        if (!torvo::WriteHill(state_.program_dir, *next)) {
          ui_->Label_hill_status->setText(QStringLiteral(u"ヒルは前のままです"));
          box_.Show(
              ScreenSjis(QStringLiteral(u"HILL.DAT が書けません\n書き込み禁止していませんか？")),
              ScreenSjis(QString::fromUtf16(kLeagueCaption)), torvo::BoxIcon::kStop);
          return;
        }
        hill_ = *next;
        // Needed when the old file was damaged; otherwise ShowHill would still show the warning
        // instead of the new hill.
        hill_read_ = torvo::HillRead::kRead;
        ui_->ProgressBar_hill->setValue(1000);
        ShowHill();
        // The challenger is the last team of the table the challenge played.
        QString score;
        const auto newcomer = static_cast<int>(outcome->table.teams.size()) - 1;
        // The standings are sorted, so the newcomer is found by its team index and not by its row.
        // The first team on an empty hill has played nothing, and its score text stays blank.
        for (const torvo::TeamStanding& st : outcome->table.standings)
          if (st.team == newcomer && st.wins + st.losses > 0)
            score = QStringLiteral(u"（勝率 %1）").arg(ChartPercent(st.win_rate()));
        QString text;
        if (outcome->entered) {
          // Both texts go in with one arg call, so something like %2 inside a team's name isn't
          // taken for the place of the score.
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
