/*
 * Measures the orders of the own five and lets the player save one of the leaders as the roster's
 * line-up. A click hands room_.Run two callbacks: the first measures into a shared result, the
 * second takes that result into ranking_ and order_check_ and draws the table. Both members are
 * filled together and cleared together. Row r of the table stands for order_check_.orders[r], and
 * saving finds the line-up by that index, so the two must stay in step.
 */
#include "strategy/orders_tab_qt.h"

#include <QHeaderView>
#include <QTableWidget>
#include <array>
#include <memory>

#include "files/roster_file.h"
#include "ui/bar_chart_qt.h"
#include "ui/growing_window_qt.h"
#include "ui/table_cells_qt.h"
#include "ui/text_qt.h"
#include "ui_orders_tab_qt.h"

namespace {

constexpr int kShownOrders = torvo::kCheckedOrders;
constexpr int kOrderColumns = 6;

}  // namespace

OrdersTab::OrdersTab(StrategyRoom& room, QWidget* tabs, torvo::GameState& state, torvo::Box& box)
    : StrategyTab(room, tabs), ui_(std::make_unique<Ui::OrdersTab>()), state_(state), box_(box) {
  ui_->setupUi(this);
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
  // Must follow the call that fixes the whole header, which would otherwise undo it. The 286 given
  // to this column then no longer counts.
  orders->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);  // the order's names
  orders->setStyleSheet(
      QStringLiteral("QTableWidget { font-family: 'ＭＳ ゴシック'; font-size: 12px; }"));

  connect(ui_->Button_orders, &QPushButton::clicked, this, &OrdersTab::Button_ordersClick);
  connect(ui_->Button_use_order, &QPushButton::clicked, this, &OrdersTab::Button_use_orderClick);
  // The row is -1 when no cell is current; HoldsOrder turns that down along with the blank rows.
  connect(orders, &QTableWidget::currentCellChanged, this, [this](int row) {
    ui_->Button_use_order->setEnabled(!room_.running() && HoldsOrder(row));
  });
}

// Defined here because unique_ptr needs the complete Ui::OrdersTab to delete it, and the header
// only declares that class.
OrdersTab::~OrdersTab() = default;

void OrdersTab::GrowWith(QWidget* window) { GrowInsideWithWindow(window, this, ui_->Table_orders); }

// The stored line-ups are slot numbers of the old parties, so they cannot be shown or saved for
// new ones.
void OrdersTab::PartiesChanged() { ClearOrders(); }

void OrdersTab::EnableControls() {
  const bool running = room_.running();
  ui_->Button_orders->setEnabled(!running && room_.has_opponent());
  ui_->Button_use_order->setEnabled(!running && HoldsOrder(ui_->Table_orders->currentRow()));
}

bool OrdersTab::HoldsOrder(int row) const {
  return row >= 0 && row < static_cast<int>(order_check_.orders.size());
}

// Results of an earlier run are not left looking like the answer of one that did not finish.
void OrdersTab::ClearOrders() {
  ranking_ = {};
  order_check_ = {};
  for (int r = 0; r < kShownOrders; ++r)
    for (int c = 0; c < kOrderColumns; ++c) ui_->Table_orders->setItem(r, c, TableCell(QString()));
  ui_->Label_current_order->clear();
  // Clearing the items leaves the current cell where it was, so no currentCellChanged comes to
  // disable the button.
  ui_->Button_use_order->setEnabled(false);
}

// The ranking of the 120 orders, then its leaders measured again on fresh matches: the rates
// shown are the fresh ones, free of the luck that put an order on top.
void OrdersTab::Button_ordersClick() {
  const int matches = ui_->SpinBox_order_matches->value();
  const std::uint32_t seed = room_.NextRunSeed();
  struct Result {
    torvo::OrderRanking ranking;
    torvo::OrderCheck check;
  };
  // Shared by the two callbacks, so it outlives this method; the work writes here and leaves the
  // tab's members alone.
  auto result = std::make_shared<Result>();
  ClearOrders();
  // prepared is a copy, as are matches and seed, so the run measures the parties and settings as
  // they stood at the click.
  room_.Run(
      static_cast<std::int64_t>(matches) * (torvo::kOrderCount + torvo::kCheckedOrders),
      [prepared = room_.parties(), matches, seed, result](torvo::RunControl& control) {
        result->ranking =
            torvo::RankOrders(prepared, matches, torvo::WorkerThreads(), seed, &control);
        // A cut-short ranking lacks some orders, so it has no leaders worth measuring. The check's
        // own flag then stays false, which is why the finishing step tests both.
        if (result->ranking.cancelled) return;
        // Passing the same seed does not replay the ranking's matches: RecheckBestOrders derives
        // another from it with RecheckSeed.
        result->check =
            torvo::RecheckBestOrders(prepared, result->ranking, matches, torvo::WorkerThreads(),
                                     seed, torvo::kCheckedOrders, &control);
      },
      [this, result] {
        if (result->ranking.cancelled || result->check.cancelled) {
          ClearOrders();
          room_.Say(QStringLiteral(u"順番調べを中止しました"));
          return;
        }
        ranking_ = result->ranking;
        order_check_ = result->check;
        ShowRanking();
        // Orders alike in their warriors are measured once, so the count may stop short.
        room_.FillProgress();
        room_.Say(
            QStringLiteral(u"%1通りの順番を調べ、上位を測り直しました").arg(torvo::kOrderCount));
      });
}

void OrdersTab::ShowRanking() {
  const torvo::GameState& parties = room_.parties();
  QTableWidget* table = ui_->Table_orders;
  // Place in the ranking of the first order that sends the same warriors as the current line-up.
  // With twins in the party several orders match, and the best placed one counts.
  int current = -1;
  for (int i = 0; i < static_cast<int>(ranking_.orders.size()); ++i)
    if (torvo::SameWarriors(parties, ranking_.orders[i].lineup, parties.lineup) && current < 0)
      current = i;
  const std::vector<torvo::CheckedOrder>& rows = order_check_.orders;
  for (int r = 0; r < kShownOrders; ++r) {
    // Twins leave fewer distinct orders: five identical warriors give a single row, and the other
    // four are blanked.
    if (r >= static_cast<int>(rows.size())) {
      for (int c = 0; c < kOrderColumns; ++c) table->setItem(r, c, TableCell(QString()));
      continue;
    }
    const torvo::CheckedOrder& checked = rows[static_cast<std::size_t>(r)];
    const torvo::OrderForecast& o = checked.fresh;
    QStringList names;
    for (std::int32_t slot : o.lineup) names << FromField(parties.slots[slot].name);
    double mean = o.matches ? static_cast<double>(o.bouts) / o.matches : 0.0;
    // Against the first row, match by match: cannot be told apart, or (rarely) clearly better.
    QTableWidgetItem* verdict =
        TableCell(r == 0                               ? QStringLiteral(u"－")
                  : checked.no_clear_difference        ? QStringLiteral(u"差なし")
                  : checked.difference_interval[0] > 0 ? QStringLiteral(u"上")
                                                       : QString());
    // The difference is a share of the matches, so 0.034 reads as 3.4 points. The cell itself
    // shows only the verdict, blank when the whole interval lies below 0.
    verdict->setToolTip(QStringLiteral(u"1位との差 %1 ポイント（95％の幅 %2～%3）")
                            .arg(QString::number(checked.difference * 100, 'f', 1),
                                 QString::number(checked.difference_interval[0] * 100, 'f', 1),
                                 QString::number(checked.difference_interval[1] * 100, 'f', 1)));
    table->setItem(r, 0, TableCell(QStringLiteral(u"%1位").arg(r + 1)));
    table->setItem(r, 1,
                   TableCell(names.join(QStringLiteral(u"→")), Qt::AlignLeft | Qt::AlignVCenter));
    table->setItem(r, 2, TableCell(ChartPercent(o.win_rate())));
    table->setItem(r, 3, TableCell(IntervalText(o.win_rate_interval())));
    table->setItem(r, 4, TableCell(QString::number(mean, 'f', 2)));
    table->setItem(r, 5, verdict);
    // item() returns null for a cell never set, so this comes after the row's six setItem calls.
    if (current >= 0 && torvo::SameWarriors(parties, o.lineup, parties.lineup))
      for (int c = 0; c < kOrderColumns; ++c)
        table->item(r, c)->setBackground(QColor(255, 244, 200));
  }
  // The current order's rate on the same fresh matches as the rows, not the ranking's own: both
  // told on equal terms.
  const torvo::CheckedOrder* fresh = torvo::CheckedOrderOf(parties, order_check_, parties.lineup);
  if (current >= 0 && fresh) {
    ui_->Label_current_order->setText(
        QStringLiteral(u"今の順番は%1通り中 %2位　測り直した勝率 %3（95％信頼区間 %4）")
            .arg(torvo::kOrderCount)
            .arg(current + 1)
            .arg(ChartPercent(fresh->fresh.win_rate()),
                 IntervalText(fresh->fresh.win_rate_interval())));
  } else {
    ui_->Label_current_order->clear();
  }
  if (!rows.empty()) table->setCurrentCell(0, 0);
  // Set here as well, because no signal comes when cell (0, 0) was already current.
  ui_->Button_use_order->setEnabled(!room_.running() && !rows.empty());
}

// The same decision path as the party screen's: line-up into the state, then the roster file.
// The party file is written only by the party screen.
void OrdersTab::Button_use_orderClick() {
  const int row = ui_->Table_orders->currentRow();
  if (room_.running() || !HoldsOrder(row)) return;
  const torvo::Lineup lineup = order_check_.orders[static_cast<std::size_t>(row)].fresh.lineup;
  state_.lineup = lineup;
  if (torvo::SaveRoster(state_, box_) != 0) return;
  room_.LineupSaved(lineup);
  // Reads the line-up from room_.parties(), so the room is told first. It also selects the first
  // row, hence the player's row is put back after it.
  ShowRanking();
  ui_->Table_orders->setCurrentCell(row, 0);
  box_.Show(
      ScreenSjis(QStringLiteral(u"この順番を名簿に保存しました\n相手に送るパーティファイルは、仲間"
                                u"集めで「決定」すると作り直されます")),
      ScreenSjis(QStringLiteral(u"作戦室")), torvo::BoxIcon::kInformation);
}
