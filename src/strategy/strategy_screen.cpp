#include "strategy/strategy_screen.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QHeaderView>
#include <QPixmap>
#include <QScreen>
#include <QShowEvent>
#include <QTableWidget>
#include <QTimer>
#include <algorithm>

#include "arena/match_simulation.h"
#include "arena/opponent_choice.h"
#include "arena/opponent_list.h"
#include "arena/pairing_board.h"
#include "files/roster_file.h"
#include "state/classes.h"
#include "stats/intervals.h"
#include "strategy/damage_odds.h"
#include "ui/bar_chart_qt.h"
#include "ui/growing_window_qt.h"
#include "ui/help_browser_qt.h"
#include "ui/table_cells_qt.h"
#include "ui/text_qt.h"
#include "ui_strategy_screen.h"

using torvo::WorkerThreads;

namespace {

constexpr int kShownOrders = torvo::kCheckedOrders;
constexpr int kOrderColumns = 6;
constexpr int kOddsColumns = 7;
const QColor kUnusable(150, 150, 150);

QString Percent(double p) { return ChartPercent(p); }

QString PositionText(int position) { return FromSjis(torvo::PositionName(position)); }

QString WarriorText(const torvo::WarriorSlot& slot) {
  return FromField(slot.name) + QStringLiteral(u"（") +
         FromSjis(torvo::ClassName(torvo::ClassCodeOf(slot.ability))) + QStringLiteral(u"）");
}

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
  GrowInsideWithWindow(this, ui_->Tab_pairing, ui_->Table_pairing);
  GrowInsideWithWindow(this, ui_->Tab_orders, ui_->Table_orders);
  GrowInsideWithWindow(this, ui_->Tab_odds, ui_->Image_odds);
  if (QScreen* screen = QGuiApplication::primaryScreen())
    move(screen->availableGeometry().center() - rect().center());

  QTableWidget* pairing = ui_->Table_pairing;
  pairing->setRowCount(torvo::kPartySize);
  pairing->setColumnCount(torvo::kPartySize);
  pairing->setSelectionMode(QAbstractItemView::NoSelection);
  pairing->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
  pairing->verticalHeader()->setSectionResizeMode(QHeaderView::Stretch);
  pairing->horizontalHeader()->setFixedHeight(40);
  pairing->verticalHeader()->setFixedWidth(150);

  QTableWidget* orders = ui_->Table_orders;
  orders->setColumnCount(kOrderColumns);
  orders->setRowCount(kShownOrders);
  orders->setHorizontalHeaderLabels({QStringLiteral(u"順位"), QStringLiteral(u"順番（先鋒→主将）"),
                                     QStringLiteral(u"勝率"), QStringLiteral(u"95％信頼区間"),
                                     QStringLiteral(u"平均対戦数"), QStringLiteral(u"1位と")});
  orders->verticalHeader()->hide();
  orders->horizontalHeader()->setFixedHeight(24);
  orders->verticalHeader()->setSectionResizeMode(QHeaderView::Stretch);
  orders->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  for (int c = 0; c < kOrderColumns; ++c)
    orders->setColumnWidth(c, std::array{40, 286, 66, 130, 70, 48}[c]);
  orders->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);  // the order's names
  orders->setStyleSheet(
      QStringLiteral("QTableWidget { font-family: 'ＭＳ ゴシック'; font-size: 12px; }"));

  QTableWidget* odds = ui_->Table_odds;
  odds->setColumnCount(kOddsColumns);
  odds->setRowCount(static_cast<int>(torvo::kCombatActions.size()));
  odds->verticalHeader()->hide();
  odds->horizontalHeader()->setFixedHeight(24);
  odds->verticalHeader()->setSectionResizeMode(QHeaderView::Stretch);
  for (int c = 0; c < kOddsColumns; ++c)
    odds->setColumnWidth(c, std::array{130, 54, 42, 46, 46, 66, 78}[c]);

  connect(ui_->ComboBox_opponent, &QComboBox::activated, this,
          &TFormStrategy::ComboBox_opponentChange);
  connect(ui_->Button_forecast, &QPushButton::clicked, this, &TFormStrategy::Button_forecastClick);
  connect(ui_->Button_pairing, &QPushButton::clicked, this, &TFormStrategy::Button_pairingClick);
  connect(ui_->Button_orders, &QPushButton::clicked, this, &TFormStrategy::Button_ordersClick);
  connect(ui_->Button_use_order, &QPushButton::clicked, this,
          &TFormStrategy::Button_use_orderClick);
  connect(ui_->Button_cancel, &QPushButton::clicked, this, &TFormStrategy::Button_cancelClick);
  connect(ui_->BitBtn1, &QPushButton::clicked, this, &TFormStrategy::BitBtn1Click);
  connect(ui_->ComboBox_attacker, &QComboBox::activated, this, &TFormStrategy::ShowOdds);
  connect(ui_->ComboBox_defender, &QComboBox::activated, this, &TFormStrategy::ShowOdds);
  connect(ui_->SpinBox_actions, &QSpinBox::valueChanged, this, &TFormStrategy::ShowOdds);
  connect(odds, &QTableWidget::currentCellChanged, this, [this] { ShowOdds(); });
  connect(orders, &QTableWidget::currentCellChanged, this, [this](int row) {
    ui_->Button_use_order->setEnabled(!running() && row >= 0 &&
                                      row < static_cast<int>(order_check_.orders.size()));
  });
  connect(&runner_, &BackgroundRunner::progress, this, &TFormStrategy::ShowProgress);
  connect(&runner_, &BackgroundRunner::runningChanged, this, &TFormStrategy::SetRunning);

  FormShow();
}

TFormStrategy::~TFormStrategy() { runner_.Stop(); }

void TFormStrategy::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (!event->spontaneous()) FormShow();
}

// Every showing starts from the state as it is now: the line-up may have changed elsewhere.
void TFormStrategy::FormShow() {
  if (running()) return;
  work_ = state_;
  FillOpponentChoice();
  ShowParties();
  FillWarriorChoices();
  ClearResults();
  ShowOdds();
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
  for (QPushButton* b : {ui_->Button_forecast, ui_->Button_pairing, ui_->Button_orders})
    b->setEnabled(selected >= 0);
}

void TFormStrategy::ShowParties() {
  ui_->Label_my_name->setText(FromField(work_.own_party_name));
  QStringList names;
  for (int p = 0; p < torvo::kPartySize; ++p)
    names << PositionText(p) + QStringLiteral(u" ") + FromField(work_.slots[work_.lineup[p]].name);
  ui_->Label_lineup->setText(QStringLiteral(u"味方の順番：") + names.join(QStringLiteral(u"　")));

  QTableWidget* table = ui_->Table_pairing;
  for (int p = 0; p < torvo::kPartySize; ++p) {
    table->setVerticalHeaderItem(
        p, new QTableWidgetItem(PositionText(p) + QStringLiteral(u"\n") +
                                FromField(work_.slots[work_.lineup[p]].name)));
    table->setHorizontalHeaderItem(
        p, new QTableWidgetItem(PositionText(p) + QStringLiteral(u"\n") +
                                FromField(work_.slots[torvo::kOpponentFirst + p].name)));
  }
}

void TFormStrategy::FillWarriorChoices() {
  for (QComboBox* combo : {ui_->ComboBox_attacker, ui_->ComboBox_defender}) {
    combo->clear();
    for (int slot = 0; slot < torvo::kRosterSlots; ++slot)
      combo->addItem(QStringLiteral(u"味方 ") + WarriorText(work_.slots[slot]), slot);
    for (int p = 0; p < torvo::kPartySize; ++p)
      combo->addItem(QStringLiteral(u"相手 ") + PositionText(p) + QStringLiteral(u" ") +
                         WarriorText(work_.slots[torvo::kOpponentFirst + p]),
                     torvo::kOpponentFirst + p);
  }
  ui_->ComboBox_attacker->setCurrentIndex(ui_->ComboBox_attacker->findData(work_.lineup[0]));
  ui_->ComboBox_defender->setCurrentIndex(torvo::kRosterSlots);
  if (ui_->Table_odds->currentRow() < 0) ui_->Table_odds->setCurrentCell(0, 0);
}

void TFormStrategy::ClearResults() {
  ClearForecast();
  ClearPairings();
  ClearOrders();
  measured_pair_ = {-1, -1};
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

void TFormStrategy::ClearPairings() {
  for (int m = 0; m < torvo::kPartySize; ++m)
    for (int e = 0; e < torvo::kPartySize; ++e)
      ui_->Table_pairing->setItem(m, e, TableCell(QString()));
}

// Results of an earlier run are not left looking like the answer of one that did not finish.
void TFormStrategy::ClearOrders() {
  ranking_ = {};
  order_check_ = {};
  for (int r = 0; r < kShownOrders; ++r)
    for (int c = 0; c < kOrderColumns; ++c) ui_->Table_orders->setItem(r, c, TableCell(QString()));
  ui_->Label_current_order->clear();
  ui_->Button_use_order->setEnabled(false);
}

void TFormStrategy::ComboBox_opponentChange() {
  if (running()) return;
  torvo::LoadOpponent(work_, ui_->ComboBox_opponent->currentIndex());
  ShowParties();
  FillWarriorChoices();
  ClearResults();
  ShowOdds();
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
  ShowParties();
  FillWarriorChoices();
  ClearResults();
  ShowOdds();
}

void TFormStrategy::SetRunning(bool running) {
  bool has_opponent = ui_->ComboBox_opponent->currentIndex() >= 0;
  for (QPushButton* b : {ui_->Button_forecast, ui_->Button_pairing, ui_->Button_orders})
    b->setEnabled(!running && has_opponent);
  ui_->ComboBox_opponent->setEnabled(!running);
  ui_->Button_use_order->setEnabled(!running && ui_->Table_orders->currentRow() >= 0 &&
                                    ui_->Table_orders->currentRow() <
                                        static_cast<int>(order_check_.orders.size()));
  ui_->Button_cancel->setEnabled(running);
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
      PositionText(e) + QStringLiteral(u" ") + WarriorText(work_.slots[torvo::kOpponentFirst + e]) +
      QStringLiteral(u"\n1試合に平均%1人の味方を倒します").arg(QString::number(per_match, 'f', 2)));
  forecast_ = f;
  DrawSurvivors(&f);
}

void TFormStrategy::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  // The pictures are drawn for their labels' size, which has just changed with the window.
  DrawSurvivors(forecast_ ? &*forecast_ : nullptr);
  if (odds_chart_row_ >= 0) DrawOddsChart(odds_chart_row_);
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

// ---------------------------------------------------------------------------------------------
// The pairing matrix.

void TFormStrategy::Button_pairingClick() {
  const int bouts = ui_->SpinBox_bouts->value();
  const std::uint32_t seed = torvo::RunBaseSeed(seeds_);
  auto result = std::make_shared<torvo::PairingMatrix>();
  ClearPairings();
  runner_.Start(
      static_cast<std::int64_t>(bouts) * torvo::kPartySize * torvo::kPartySize,
      [prepared = work_, bouts, seed, result](torvo::RunControl& control) {
        *result = torvo::ForecastPairings(prepared, bouts, WorkerThreads(), seed, &control);
      },
      [this, result] {
        if (result->cancelled) {
          ClearPairings();
          ui_->Label_status->setText(QStringLiteral(u"一騎打ち表を中止しました"));
          return;
        }
        ShowPairings(*result);
        ui_->Label_status->setText(QStringLiteral(u"一騎打ち表ができました"));
      });
}

void TFormStrategy::ShowPairings(const torvo::PairingMatrix& matrix) {
  for (int m = 0; m < torvo::kPartySize; ++m) {
    for (int e = 0; e < torvo::kPartySize; ++e) {
      const torvo::PairingCell& cell = matrix.cells[m][e];
      std::array<double, 2> range = cell.interval();
      QTableWidgetItem* item = TableCell(Percent(cell.win_rate()) + QStringLiteral(u"\n") +
                                         QString::number(range[0] * 100, 'f', 1) +
                                         QStringLiteral(u"～") + Percent(range[1]));
      item->setBackground(WinRateColour(cell.win_rate()));
      item->setForeground(Qt::black);
      QFont bold = ui_->Table_pairing->font();
      bold.setBold(true);
      item->setFont(bold);
      ui_->Table_pairing->setItem(m, e, item);
    }
  }
}

// ---------------------------------------------------------------------------------------------
// The best order.

// The ranking of the 120 orders, then its leaders measured again on fresh matches: the rates
// shown are the fresh ones, free of the luck that put an order on top.
void TFormStrategy::Button_ordersClick() {
  const int matches = ui_->SpinBox_order_matches->value();
  const std::uint32_t seed = torvo::RunBaseSeed(seeds_);
  struct Result {
    torvo::OrderRanking ranking;
    torvo::OrderCheck check;
  };
  auto result = std::make_shared<Result>();
  ClearOrders();
  runner_.Start(
      static_cast<std::int64_t>(matches) * (torvo::kOrderCount + torvo::kCheckedOrders),
      [prepared = work_, matches, seed, result](torvo::RunControl& control) {
        result->ranking = torvo::RankOrders(prepared, matches, WorkerThreads(), seed, &control);
        if (result->ranking.cancelled) return;
        result->check =
            torvo::RecheckBestOrders(prepared, result->ranking, matches, WorkerThreads(), seed,
                                     torvo::kCheckedOrders, &control);
      },
      [this, result] {
        if (result->ranking.cancelled || result->check.cancelled) {
          ClearOrders();
          ui_->Label_status->setText(QStringLiteral(u"順番調べを中止しました"));
          return;
        }
        ranking_ = result->ranking;
        order_check_ = result->check;
        ShowRanking();
        // Orders alike in their warriors are measured once, so the count may stop short.
        ui_->ProgressBar_run->setValue(ui_->ProgressBar_run->maximum());
        ui_->Label_status->setText(
            QStringLiteral(u"%1通りの順番を調べ、上位を測り直しました").arg(torvo::kOrderCount));
      });
}

void TFormStrategy::ShowRanking() {
  QTableWidget* table = ui_->Table_orders;
  int current = -1;
  for (int i = 0; i < static_cast<int>(ranking_.orders.size()); ++i)
    if (torvo::SameWarriors(work_, ranking_.orders[i].lineup, work_.lineup) && current < 0)
      current = i;
  const std::vector<torvo::CheckedOrder>& rows = order_check_.orders;
  for (int r = 0; r < kShownOrders; ++r) {
    if (r >= static_cast<int>(rows.size())) {
      for (int c = 0; c < kOrderColumns; ++c) table->setItem(r, c, TableCell(QString()));
      continue;
    }
    const torvo::CheckedOrder& checked = rows[static_cast<std::size_t>(r)];
    const torvo::OrderForecast& o = checked.fresh;
    QStringList names;
    for (std::int32_t slot : o.lineup) names << FromField(work_.slots[slot].name);
    double mean = o.matches ? static_cast<double>(o.bouts) / o.matches : 0.0;
    // Against the first row, match by match: cannot be told apart, or (rarely) clearly better.
    QTableWidgetItem* verdict =
        TableCell(r == 0                               ? QStringLiteral(u"－")
                  : checked.no_clear_difference        ? QStringLiteral(u"差なし")
                  : checked.difference_interval[0] > 0 ? QStringLiteral(u"上")
                                                       : QString());
    verdict->setToolTip(QStringLiteral(u"1位との差 %1 ポイント（95％の幅 %2～%3）")
                            .arg(QString::number(checked.difference * 100, 'f', 1),
                                 QString::number(checked.difference_interval[0] * 100, 'f', 1),
                                 QString::number(checked.difference_interval[1] * 100, 'f', 1)));
    table->setItem(r, 0, TableCell(QStringLiteral(u"%1位").arg(r + 1)));
    table->setItem(r, 1,
                   TableCell(names.join(QStringLiteral(u"→")), Qt::AlignLeft | Qt::AlignVCenter));
    table->setItem(r, 2, TableCell(Percent(o.win_rate())));
    table->setItem(r, 3, TableCell(IntervalText(o.win_rate_interval())));
    table->setItem(r, 4, TableCell(QString::number(mean, 'f', 2)));
    table->setItem(r, 5, verdict);
    if (current >= 0 && torvo::SameWarriors(work_, o.lineup, work_.lineup))
      for (int c = 0; c < kOrderColumns; ++c)
        table->item(r, c)->setBackground(QColor(255, 244, 200));
  }
  if (current >= 0) {
    const torvo::OrderForecast& o = ranking_.orders[static_cast<std::size_t>(current)];
    ui_->Label_current_order->setText(
        QStringLiteral(u"今の順番は%1通り中 %2位　勝率 %3（95％信頼区間 %4）")
            .arg(torvo::kOrderCount)
            .arg(current + 1)
            .arg(Percent(o.win_rate()), IntervalText(o.win_rate_interval())));
  } else {
    ui_->Label_current_order->clear();
  }
  if (!rows.empty()) table->setCurrentCell(0, 0);
  ui_->Button_use_order->setEnabled(!running() && !rows.empty());
}

// The same decision path as the party screen's: line-up into the state, then the roster file.
// The party file is written only by the party screen.
void TFormStrategy::Button_use_orderClick() {
  int row = ui_->Table_orders->currentRow();
  if (running() || row < 0 || row >= static_cast<int>(order_check_.orders.size())) return;
  const std::array<std::int32_t, torvo::kPartySize> lineup =
      order_check_.orders[static_cast<std::size_t>(row)].fresh.lineup;
  state_.lineup = lineup;
  if (torvo::SaveRoster(state_, box_) != 0) return;
  work_.lineup = lineup;
  ShowParties();
  ShowRanking();
  ui_->Table_orders->setCurrentCell(row, 0);
  box_.Show(
      ScreenSjis(QStringLiteral(u"この順番を名簿に保存しました\n相手に送るパーティファイルは、仲間"
                                u"集めで「決定」すると作り直されます")),
      ScreenSjis(QStringLiteral(u"作戦室")), torvo::BoxIcon::kInformation);
}

// ---------------------------------------------------------------------------------------------
// The damage odds: exact, and as the real engine deals them (a few thousand bouts, measured at
// once on the GUI thread and kept for the pair).

void TFormStrategy::ShowOdds() {
  int attacker = ui_->ComboBox_attacker->currentData().toInt();
  int defender = ui_->ComboBox_defender->currentData().toInt();
  if (ui_->ComboBox_attacker->currentIndex() < 0 || ui_->ComboBox_defender->currentIndex() < 0)
    return;
  const int k = ui_->SpinBox_actions->value();
  const torvo::AbilitySet& d = work_.slots[defender].ability;
  ui_->Label_match_up->setText(
      FromSjis(torvo::MatchUpText(torvo::SlotPairing(work_, attacker, defender))) +
      QStringLiteral(u"　守る側の体力 %1　灰色の行は攻める側が使えない行動（参考）").arg(d.hp));
  QTableWidget* table = ui_->Table_odds;
  table->setHorizontalHeaderLabels({QStringLiteral(u"行動"), QStringLiteral(u"ダメージ"),
                                    QStringLiteral(u"平均"), QStringLiteral(u"回避"),
                                    QStringLiteral(u"かすり"), QStringLiteral(u"%1回で撃破").arg(k),
                                    QStringLiteral(u"実戦")});
  table->horizontalHeaderItem(2)->setToolTip(
      QStringLiteral(u"計算：乱数を一回ごとに独立とみなしたときのダメージの平均"));
  table->horizontalHeaderItem(6)->setToolTip(
      QStringLiteral(u"実戦：ゲームの乱数で%1回戦わせて、実際に出たダメージの平均（±は95％の幅）。"
                     u"その行動が一度も出なかったときは－")
          .arg(CountText(torvo::kMeasuredBouts)));
  // The measured bouts take a few milliseconds: done at once, not in the background.
  if (measured_pair_ != std::array<int, 2>{attacker, defender}) {
    measured_ = torvo::MeasureDamage(work_, attacker, defender, torvo::kMeasuredBouts, WorkerThreads(),
                                     torvo::kMeasuredSeed);
    measured_pair_ = {attacker, defender};
  }
  const auto choices = torvo::UsableActions(work_.slots[attacker].ability);
  for (std::size_t r = 0; r < choices.size(); ++r) {
    const torvo::ActionChoice& choice = choices[r];
    const torvo::DamageDistribution dist =
        torvo::ActionOdds(work_, attacker, defender, choice.action);
    const std::vector<double> ko = torvo::KnockOutChance(dist, d.hp, k);
    odds_rows_[r] = dist.probability;
    odds_range_[r] = {dist.min(), dist.max()};
    const QString range = dist.min() == dist.max()
                              ? QString::number(dist.min())
                              : QStringLiteral(u"%1～%2").arg(dist.min()).arg(dist.max());
    const torvo::MeasuredDamage& real = measured_.by_action[r];
    QString measured = QStringLiteral(u"－");
    if (real.actions > 0) {
      const auto ci = real.interval();
      measured = QString::number(real.mean(), 'f', 2);
      if (real.actions > 1)
        measured += QStringLiteral(u"±") + QString::number((ci[1] - ci[0]) / 2, 'f', 2);
    }
    std::array<QTableWidgetItem*, kOddsColumns> items = {
        TableCell(FromSjis(torvo::ActionName(choice.action)), Qt::AlignLeft | Qt::AlignVCenter),
        TableCell(range),
        TableCell(QString::number(dist.mean(), 'f', 2)),
        TableCell(dist.dodge > 0 ? Percent(dist.dodge) : QStringLiteral(u"－")),
        TableCell(dist.graze > 0 ? Percent(dist.graze) : QStringLiteral(u"－")),
        TableCell(Percent(ko.empty() ? 0.0 : ko.back())),
        TableCell(measured)};
    items[6]->setToolTip(QStringLiteral(u"%1回の行動から").arg(CountText(real.actions)));
    for (int c = 0; c < kOddsColumns; ++c) {
      if (!choice.usable) items[c]->setForeground(kUnusable);
      table->setItem(static_cast<int>(r), c, items[c]);
    }
  }
  int r = std::max(0, table->currentRow());
  ui_->Label_chart_title->setText(
      FromSjis(torvo::ActionName(torvo::kCombatActions[static_cast<std::size_t>(r)])) +
      QStringLiteral(u"のダメージ分布"));
  DrawOddsChart(r);
}

void TFormStrategy::DrawOddsChart(int row) {
  odds_chart_row_ = row;
  QFont font = this->font();
  font.setPixelSize(11);
  odds_chart_ = DistributionChart(ui_->Image_odds->size(), font, odds_rows_[row],
                                  odds_range_[row][0], odds_range_[row][1], QColor(200, 60, 60));
  ui_->Image_odds->setPixmap(QPixmap::fromImage(odds_chart_));
}
