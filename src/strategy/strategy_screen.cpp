#include "strategy/strategy_screen.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <QShowEvent>
#include <QTimer>

#include "arena/match_simulation.h"
#include "arena/opponent_choice.h"
#include "arena/opponent_list.h"
#include "arena/pairing_board.h"
#include "stats/intervals.h"
#include "strategy/odds_tab_qt.h"
#include "strategy/orders_tab_qt.h"
#include "strategy/pairing_tab_qt.h"
#include "ui/bar_chart_qt.h"
#include "ui/growing_window_qt.h"
#include "ui/help_browser_qt.h"
#include "ui/tab_pages_qt.h"
#include "ui/table_cells_qt.h"
#include "ui/text_qt.h"
#include "ui_strategy_screen.h"

using torvo::WorkerThreads;

namespace {

QString Percent(double p) { return ChartPercent(p); }

}  // namespace

TFormStrategy::TFormStrategy(torvo::GameState& state, torvo::Box& box, QWidget* parent)
    : QDialog(parent),
      ui_(std::make_unique<Ui::TFormStrategy>()),
      state_(state),
      box_(box),
      seeds_(state.seeds),
      runner_(this) {
  ui_->setupUi(this);
  SetHelpPage(this, kHelpScreensPage, "strategy");
  // The designed size is the starting size; the tables and pictures take what the player adds.
  GrowWithWindow(this, ui_->TabWidget_parts);
  GrowInsideWithWindow(this, ui_->Tab_forecast, ui_->GroupBox_survivors);
  GrowInsideWithWindow(this, ui_->GroupBox_survivors, ui_->Image_survivors);
  if (QScreen* screen = QGuiApplication::primaryScreen())
    move(screen->availableGeometry().center() - rect().center());

  AddTab(new PairingTab(*this, ui_->TabWidget_parts));
  AddTab(new OrdersTab(*this, ui_->TabWidget_parts, state_, box_));
  AddTab(new OddsTab(*this, ui_->TabWidget_parts));

  connect(ui_->ComboBox_opponent, &QComboBox::activated, this,
          &TFormStrategy::ComboBox_opponentChange);
  connect(ui_->Button_forecast, &QPushButton::clicked, this, &TFormStrategy::Button_forecastClick);
  connect(ui_->Button_cancel, &QPushButton::clicked, this, &TFormStrategy::Button_cancelClick);
  connect(ui_->BitBtn1, &QPushButton::clicked, this, &TFormStrategy::BitBtn1Click);
  connect(&runner_, &BackgroundRunner::progress, this, &TFormStrategy::ShowProgress);
  connect(&runner_, &BackgroundRunner::runningChanged, this, &TFormStrategy::SetRunning);

  FormShow();
}

TFormStrategy::~TFormStrategy() { runner_.Stop(); }

void TFormStrategy::AddTab(StrategyTab* tab) {
  AddTabPage(ui_->TabWidget_parts, tab);
  tab->GrowWith(this);
  tabs_.push_back(tab);
}

void TFormStrategy::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (!event->spontaneous()) FormShow();
}

// Every showing starts from the state as it is now: the line-up may have changed elsewhere.
void TFormStrategy::FormShow() {
  if (running()) return;
  work_ = state_;
  FillOpponentChoice();
  ShowNewParties();
}

void TFormStrategy::FillOpponentChoice() {
  torvo::SearchOpponents(work_);
  QComboBox* combo = ui_->ComboBox_opponent;
  combo->clear();
  for (int i = 0; i < work_.opponents.count; ++i)
    combo->addItem(FromSjis(torvo::OpponentChoiceText(work_.opponents.entries[i])));
  // The opponent the arena has loaded, kept as the arena keeps its own.
  const int selected =
      torvo::KeptOpponent(work_.opponents, torvo::FieldText(state_.last_party_file));
  combo->setCurrentIndex(selected);
  if (selected >= 0) {
    torvo::LoadOpponent(work_, selected);
    ui_->Label_status->clear();
  } else {
    torvo::ResetOpponentSlots(work_);
    ui_->Label_status->setText(QStringLiteral(
        u"パーティファイル[*.PFD]"
        u"が見つかりません。相手のパーティファイルをゲームのフォルダに置いてください。"));
  }
  ui_->Button_forecast->setEnabled(selected >= 0);
  for (StrategyTab* tab : tabs_) tab->EnableControls();
}

void TFormStrategy::ShowParties() {
  ui_->Label_my_name->setText(FromField(work_.own_party_name));
  QStringList names;
  for (int p = 0; p < torvo::kPartySize; ++p)
    names << StrategyPositionText(p) + QStringLiteral(u" ") +
                 FromField(work_.slots[work_.lineup[p]].name);
  ui_->Label_lineup->setText(QStringLiteral(u"味方の順番：") + names.join(QStringLiteral(u"　")));
}

void TFormStrategy::ShowNewParties() {
  ShowParties();
  ClearResults();
  for (StrategyTab* tab : tabs_) tab->PartiesChanged();
}

void TFormStrategy::ClearResults() {
  ClearForecast();
  ui_->ProgressBar_run->setValue(0);
}

void TFormStrategy::ClearForecast() {
  ui_->Label_win_rate->setText(QStringLiteral(u"－"));
  ui_->Label_win_interval->setText(QStringLiteral(u"「予想する」を押すと始まります"));
  ui_->Label_swapped->setText(QStringLiteral(u"－"));
  ui_->Label_mean_bouts->setText(QStringLiteral(u"－"));
  ui_->Label_toughest->setText(QStringLiteral(u"－"));
  forecast_.reset();
  DrawSurvivors(nullptr);
}

void TFormStrategy::ComboBox_opponentChange() {
  if (running()) return;
  torvo::LoadOpponent(work_, ui_->ComboBox_opponent->currentIndex());
  ShowNewParties();
}

// ---------------------------------------------------------------------------------------------
// What the pages share.

bool TFormStrategy::has_opponent() const { return ui_->ComboBox_opponent->currentIndex() >= 0; }

std::uint32_t TFormStrategy::NextRunSeed() { return torvo::RunBaseSeed(seeds_); }

bool TFormStrategy::Run(std::int64_t total, BackgroundRunner::Job job, std::function<void()> done) {
  return runner_.Start(total, std::move(job), std::move(done));
}

void TFormStrategy::Say(const QString& text) { ui_->Label_status->setText(text); }

void TFormStrategy::FillProgress() {
  ui_->ProgressBar_run->setValue(ui_->ProgressBar_run->maximum());
}

void TFormStrategy::LineupSaved(const torvo::Lineup& lineup) {
  work_.lineup = lineup;
  ShowParties();
  for (StrategyTab* tab : tabs_) tab->LineupChanged();
}

// ---------------------------------------------------------------------------------------------
// Runs in the background.

void TFormStrategy::ShowProgress(std::int64_t done, std::int64_t total) {
  ShowRunProgress(runner_, ui_->ProgressBar_run, ui_->Label_status, done, total,
                  QStringLiteral(u"計算中… %1 / %2"));
}

void TFormStrategy::OpponentFilesChanged() {
  if (!isVisible()) return;  // each showing lists afresh
  if (running()) {
    reload_waiting_ = true;
    return;
  }
  reload_waiting_ = false;
  QComboBox* combo = ui_->ComboBox_opponent;
  const int chosen = combo->currentIndex();
  std::string chosen_file, chosen_text;
  if (chosen >= 0 && chosen < work_.opponents.count) {
    chosen_file = work_.opponents.entries[chosen].file_name;
    chosen_text = torvo::OpponentChoiceText(work_.opponents.entries[chosen]);
  }
  FillOpponentChoice();
  const int kept = torvo::KeptOpponent(work_.opponents, chosen_file);
  if (kept >= 0 && kept != combo->currentIndex()) {
    combo->setCurrentIndex(kept);
    torvo::LoadOpponent(work_, kept);
  }
  if (kept >= 0 && torvo::OpponentChoiceText(work_.opponents.entries[kept]) == chosen_text) return;
  ShowNewParties();
}

void TFormStrategy::SetRunning(bool running) {
  ui_->Button_forecast->setEnabled(!running && has_opponent());
  ui_->ComboBox_opponent->setEnabled(!running);
  ui_->Button_cancel->setEnabled(running);
  for (StrategyTab* tab : tabs_) tab->EnableControls();
  if (!running && reload_waiting_)
    QTimer::singleShot(0, this, &TFormStrategy::OpponentFilesChanged);
}

void TFormStrategy::Button_cancelClick() {
  if (CancelRun(runner_, ui_->Label_status)) ui_->Button_cancel->setEnabled(false);
}

void TFormStrategy::BitBtn1Click() { reject(); }

void TFormStrategy::reject() {
  runner_.Stop();
  QDialog::reject();
}

void TFormStrategy::closeEvent(QCloseEvent* event) {
  runner_.Stop();
  QDialog::closeEvent(event);
}

// ---------------------------------------------------------------------------------------------
// The forecast.

void TFormStrategy::Button_forecastClick() {
  const int matches = ui_->SpinBox_matches->value();
  const std::uint32_t seed = torvo::RunBaseSeed(seeds_);
  // The own line-up as it plays, then the same parties with the roles swapped, on the same seeds.
  auto result = std::make_shared<std::array<torvo::MatchForecast, 2>>();
  ClearForecast();
  runner_.Start(
      2 * static_cast<std::int64_t>(matches),
      [prepared = work_, matches, seed, result](torvo::RunControl& control) {
        (*result)[0] = torvo::ForecastMatches(prepared, matches, WorkerThreads(), seed, &control);
        if ((*result)[0].cancelled) return;
        (*result)[1] = torvo::ForecastMatches(torvo::SwapRoles(prepared), matches, WorkerThreads(),
                                              seed, &control);
      },
      [this, result] {
        const auto& [forecast, swapped] = *result;
        if (forecast.cancelled || swapped.cancelled) {
          ClearForecast();
          ui_->Label_status->setText(QStringLiteral(u"予想を中止しました"));
          return;
        }
        ShowForecast(forecast, swapped);
        ui_->Label_status->setText(
            QStringLiteral(u"%1試合の予想が出ました").arg(CountText(forecast.matches)));
      });
}

void TFormStrategy::ShowForecast(const torvo::MatchForecast& f,
                                 const torvo::MatchForecast& swapped) {
  ui_->Label_win_rate->setText(Percent(f.win_rate()));
  ui_->Label_win_interval->setText(
      QStringLiteral(u"95％信頼区間 ") + IntervalText(f.win_rate_interval()) +
      QStringLiteral(u"（%1試合中%2勝）").arg(CountText(f.matches), CountText(f.own_wins)));
  // Swapped, the own five are the file's side: their wins are the swapped forecast's losses.
  const std::int64_t file_wins = swapped.own_losses();
  ui_->Label_swapped->setText(
      Percent(swapped.matches ? static_cast<double>(file_wins) / swapped.matches : 0.0) +
      QStringLiteral(u"（95％信頼区間 ") +
      IntervalText(torvo::WilsonInterval(file_wins, swapped.matches)) + QStringLiteral(u"）"));
  ui_->Label_mean_bouts->setText(QString::number(f.mean_bouts(), 'f', 2) + QStringLiteral(u" 戦"));
  int e = f.toughest_opponent();
  double per_match = f.matches ? static_cast<double>(f.opponent_bouts_won[e]) / f.matches : 0.0;
  ui_->Label_toughest->setText(
      StrategyPositionText(e) + QStringLiteral(u" ") +
      StrategyWarriorText(work_.slots[torvo::kOpponentFirst + e]) +
      QStringLiteral(u"\n1試合に平均%1人の味方を倒します").arg(QString::number(per_match, 'f', 2)));
  forecast_ = f;
  DrawSurvivors(&f);
}

void TFormStrategy::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  // The pictures are drawn for their labels' size, which has just changed with the window.
  DrawSurvivors(forecast_ ? &*forecast_ : nullptr);
  for (StrategyTab* tab : tabs_) tab->Resized();
}

void TFormStrategy::DrawSurvivors(const torvo::MatchForecast* f) {
  std::vector<ChartBar> bars;
  for (int k = 0; k <= torvo::kPartySize; ++k) {
    ChartBar bar;
    bar.caption = k == 0 ? QStringLiteral(u"負け（0人）") : QStringLiteral(u"%1人").arg(k);
    if (f && f->matches > 0) bar.share = static_cast<double>(f->survivors[k]) / f->matches;
    bar.colour = k == 0 ? QColor(220, 90, 90) : QColor(70, 120 + 20 * k, 70);
    bars.push_back(bar);
  }
  QFont font = this->font();
  font.setPixelSize(12);
  survivors_chart_ =
      LabelledBarChart(ui_->Image_survivors->size(), font, bars, f && f->matches > 0,
                       f ? QString() : QStringLiteral(u"予想をするとここにグラフが出ます"));
  ui_->Image_survivors->setPixmap(QPixmap::fromImage(survivors_chart_));
}
