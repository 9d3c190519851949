/*
 * Shows what each combat action of one warrior does to another, as calculated odds beside damage
 * measured in played bouts, with a chart for the selected action. PartiesChanged refills the two
 * warrior lists, and every change of pair, number of actions or table row ends in ShowOdds, which
 * rewrites the whole table and then draws the chart. The calculated distributions are kept by row,
 * so that Resized can redraw without working them out again. The measurement is repeated only when
 * the pair changes or PartiesChanged has voided measured_pair_.
 */
#include "strategy/odds_tab_qt.h"

#include <QHeaderView>
#include <QPixmap>
#include <QTableWidget>
#include <algorithm>
#include <memory>

#include "arena/match_simulation.h"
#include "ui/bar_chart_qt.h"
#include "ui/growing_window_qt.h"
#include "ui/table_cells_qt.h"
#include "ui/text_qt.h"
#include "ui_odds_tab_qt.h"

namespace {

constexpr int kOddsColumns = 7;
const QColor kOddsUnusable(150, 150, 150);

}  // namespace

OddsTab::OddsTab(StrategyRoom& room, QWidget* tabs)
    : StrategyTab(room, tabs), ui_(std::make_unique<Ui::OddsTab>()) {
  ui_->setupUi(this);
  QTableWidget* odds = ui_->Table_odds;
  odds->setColumnCount(kOddsColumns);
  // One row for each combat action, and the row number doubles as the index into kCombatActions,
  // odds_rows_, odds_range_ and the measured results.
  odds->setRowCount(static_cast<int>(torvo::kCombatActions.size()));
  odds->verticalHeader()->hide();
  odds->horizontalHeader()->setFixedHeight(24);
  odds->verticalHeader()->setSectionResizeMode(QHeaderView::Stretch);
  for (int c = 0; c < kOddsColumns; ++c)
    odds->setColumnWidth(c, std::array{130, 54, 42, 46, 46, 66, 78}[c]);

  // activated is not emitted for changes made in code, so refilling the lists does not call
  // ShowOdds through these two connections.
  connect(ui_->ComboBox_attacker, &QComboBox::activated, this, &OddsTab::ShowOdds);
  connect(ui_->ComboBox_defender, &QComboBox::activated, this, &OddsTab::ShowOdds);
  connect(ui_->SpinBox_actions, &QSpinBox::valueChanged, this, &OddsTab::ShowOdds);
  // Choosing another row changes just the title and chart, yet goes through ShowOdds as well; the
  // measured bouts are reused, since the pair is the same.
  connect(odds, &QTableWidget::currentCellChanged, this, [this] { ShowOdds(); });
}

OddsTab::~OddsTab() = default;

void OddsTab::GrowWith(QWidget* window) { GrowInsideWithWindow(window, this, ui_->Image_odds); }

// The pair chosen anew among the warriors shown, and measured again.
void OddsTab::PartiesChanged() {
  FillWarriorChoices();
  // No slot is -1, so ShowOdds is made to measure again. The slot numbers alone would not tell it
  // that a different warrior now stands in the same slot.
  measured_pair_ = {-1, -1};
  ShowOdds();
}

// The picture is drawn for its label's size, which has just changed with the window.
void OddsTab::Resized() {
  // A negative row means there is no chart to redraw; DrawOddsChart records the row it draws.
  if (odds_chart_row_ >= 0) DrawOddsChart(odds_chart_row_);
}

// Each entry carries its index into parties.slots as data, and ShowOdds reads that data rather
// than the entry's position in the list.
void OddsTab::FillWarriorChoices() {
  const torvo::GameState& parties = room_.parties();
  for (QComboBox* combo : {ui_->ComboBox_attacker, ui_->ComboBox_defender}) {
    combo->clear();
    for (int slot = 0; slot < torvo::kRosterSlots; ++slot)
      combo->addItem(QStringLiteral(u"味方 ") + StrategyWarriorText(parties.slots[slot]), slot);
    for (int p = 0; p < torvo::kPartySize; ++p)
      combo->addItem(QStringLiteral(u"相手 ") + StrategyPositionText(p) + QStringLiteral(u" ") +
                         StrategyWarriorText(parties.slots[torvo::kOpponentFirst + p]),
                     torvo::kOpponentFirst + p);
  }
  // Selects the warrior at the head of the line-up. If no entry has that slot, findData gives -1
  // and ShowOdds returns without showing anything.
  ui_->ComboBox_attacker->setCurrentIndex(ui_->ComboBox_attacker->findData(parties.lineup[0]));
  // The own warriors fill entries 0 to kRosterSlots - 1, so this is the opponent's first.
  ui_->ComboBox_defender->setCurrentIndex(torvo::kRosterSlots);
  // Comes last because setting the cell emits currentCellChanged and so runs ShowOdds, which needs
  // both lists filled and selected. A row the player has already chosen is kept.
  if (ui_->Table_odds->currentRow() < 0) ui_->Table_odds->setCurrentCell(0, 0);
}

// The damage odds: exact, and as the real engine deals them (a few thousand bouts, measured at
// once on the GUI thread and kept for the pair).
void OddsTab::ShowOdds() {
  const torvo::GameState& parties = room_.parties();
  int attacker = ui_->ComboBox_attacker->currentData().toInt();
  int defender = ui_->ComboBox_defender->currentData().toInt();
  // With nothing selected the data above converts to 0, which looks like a real slot, so the index
  // has to be checked before either value is used.
  if (ui_->ComboBox_attacker->currentIndex() < 0 || ui_->ComboBox_defender->currentIndex() < 0)
    return;
  const int k = ui_->SpinBox_actions->value();
  const torvo::AbilitySet& d = parties.slots[defender].ability;
  ui_->Label_match_up->setText(
      FromSjis(torvo::MatchUpText(torvo::SlotPairing(parties, attacker, defender))) +
      QStringLiteral(u"　守る側の体力 %1　灰色の行は攻める側が使えない行動（参考）").arg(d.hp));
  QTableWidget* table = ui_->Table_odds;
  // Set on every call because one title contains k. This also creates the header items that the
  // tooltips below are attached to.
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
    // Every measurement starts from the same fixed seed, so differences between pairs do not come
    // from a newly chosen seed.
    measured_ = torvo::MeasureDamage(parties, attacker, defender, torvo::kMeasuredBouts,
                                     torvo::WorkerThreads(), torvo::kMeasuredSeed);
    measured_pair_ = {attacker, defender};
  }
  // Covers unusable actions too, marked by a flag. The entries have to follow the order of
  // kCombatActions, since the chart's title is looked up there by the same row.
  const auto choices = torvo::UsableActions(parties.slots[attacker].ability);
  for (std::size_t r = 0; r < choices.size(); ++r) {
    const torvo::ActionChoice& choice = choices[r];
    const torvo::DamageDistribution dist =
        torvo::ActionOdds(parties, attacker, defender, choice.action);
    const std::vector<double> ko = torvo::KnockOutChance(dist, d.hp, k);
    odds_rows_[r] = dist.probability;
    odds_range_[r] = {dist.min(), dist.max()};
    // A single possible value is shown alone: 3 to 3 reads "3", while 3 to 9 reads "3～9".
    const QString range = dist.min() == dist.max()
                              ? QString::number(dist.min())
                              : QStringLiteral(u"%1～%2").arg(dist.min()).arg(dist.max());
    const torvo::MeasuredDamage& real = measured_.by_action[r];
    QString measured = QStringLiteral(u"－");
    // With no such action played the dash stays. One action gives a mean without a margin, and
    // from two on half the interval's width follows: bounds of 10.2 and 11.0 give "±0.40".
    if (real.actions > 0) {
      const auto ci = real.interval();
      measured = QString::number(real.mean(), 'f', 2);
      if (real.actions > 1)
        measured += QStringLiteral(u"±") + QString::number((ci[1] - ci[0]) / 2, 'f', 2);
    }
    // The order has to match the header labels above, as the position in this array is the column.
    std::array<QTableWidgetItem*, kOddsColumns> items = {
        TableCell(FromSjis(torvo::ActionName(choice.action)), Qt::AlignLeft | Qt::AlignVCenter),
        TableCell(range),
        TableCell(QString::number(dist.mean(), 'f', 2)),
        TableCell(dist.dodge > 0 ? ChartPercent(dist.dodge) : QStringLiteral(u"－")),
        TableCell(dist.graze > 0 ? ChartPercent(dist.graze) : QStringLiteral(u"－")),
        TableCell(ChartPercent(ko.empty() ? 0.0 : ko.back())),
        TableCell(measured)};
    items[6]->setToolTip(QStringLiteral(u"%1回の行動から").arg(CountText(real.actions)));
    for (int c = 0; c < kOddsColumns; ++c) {
      if (!choice.usable) items[c]->setForeground(kOddsUnusable);
      // The table takes ownership of the new item and deletes the one it replaces, so repeated
      // calls do not pile up cells.
      table->setItem(static_cast<int>(r), c, items[c]);
    }
  }
  // No current row gives -1, which falls back to the first action.
  int r = std::max(0, table->currentRow());
  ui_->Label_chart_title->setText(
      FromSjis(torvo::ActionName(torvo::kCombatActions[static_cast<std::size_t>(r)])) +
      QStringLiteral(u"のダメージ分布"));
  DrawOddsChart(r);
}

// Expects ShowOdds to have filled odds_rows_ and odds_range_ for this row. Remembering the row
// lets Resized draw the same action at the new size.
void OddsTab::DrawOddsChart(int row) {
  odds_chart_row_ = row;
  QFont font = this->font();
  font.setPixelSize(11);
  odds_chart_ = DistributionChart(ui_->Image_odds->size(), font, odds_rows_[row],
                                  odds_range_[row][0], odds_range_[row][1], QColor(200, 60, 60));
  ui_->Image_odds->setPixmap(QPixmap::fromImage(odds_chart_));
}
