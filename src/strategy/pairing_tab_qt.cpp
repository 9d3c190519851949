/*
 * Fills a table with how each own warrior fares alone against each opponent. ShowPositions names
 * the rows and columns from the room's parties, while a click hands room_.Run the measuring and
 * then a finishing step that writes the cells. Row m and column e mean the same positions in the
 * headers, in the matrix and in the table, so the three must keep one indexing.
 */
#include "strategy/pairing_tab_qt.h"

#include <QHeaderView>
#include <QTableWidget>
#include <array>
#include <memory>

#include "ui/bar_chart_qt.h"
#include "ui/growing_window_qt.h"
#include "ui/table_cells_qt.h"
#include "ui/text_qt.h"
#include "ui_pairing_tab_qt.h"

PairingTab::PairingTab(StrategyRoom& room, QWidget* tabs)
    : StrategyTab(room, tabs), ui_(std::make_unique<Ui::PairingTab>()) {
  ui_->setupUi(this);
  QTableWidget* pairing = ui_->Table_pairing;
  pairing->setRowCount(torvo::kPartySize);
  pairing->setColumnCount(torvo::kPartySize);
  pairing->setSelectionMode(QAbstractItemView::NoSelection);
  pairing->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
  pairing->verticalHeader()->setSectionResizeMode(QHeaderView::Stretch);
  pairing->horizontalHeader()->setFixedHeight(40);
  pairing->verticalHeader()->setFixedWidth(150);
  connect(ui_->Button_pairing, &QPushButton::clicked, this, &PairingTab::Button_pairingClick);
}

PairingTab::~PairingTab() = default;

void PairingTab::GrowWith(QWidget* window) {
  GrowInsideWithWindow(window, this, ui_->Table_pairing);
}

void PairingTab::PartiesChanged() {
  ShowPositions();
  ClearPairings();
}

void PairingTab::LineupChanged() { ShowPositions(); }

void PairingTab::EnableControls() {
  ui_->Button_pairing->setEnabled(!room_.running() && room_.has_opponent());
}

void PairingTab::ShowPositions() {
  const torvo::GameState& parties = room_.parties();
  QTableWidget* table = ui_->Table_pairing;
  // An own row goes through the line-up to its slot, while an opponent column takes its slot
  // directly: with lineup[0] = 7 the first row names slot 7 and the first column slot
  // kOpponentFirst.
  for (int p = 0; p < torvo::kPartySize; ++p) {
    table->setVerticalHeaderItem(
        p, new QTableWidgetItem(StrategyPositionText(p) + QStringLiteral(u"\n") +
                                FromField(parties.slots[parties.lineup[p]].name)));
    table->setHorizontalHeaderItem(
        p, new QTableWidgetItem(StrategyPositionText(p) + QStringLiteral(u"\n") +
                                FromField(parties.slots[torvo::kOpponentFirst + p].name)));
  }
}

void PairingTab::ClearPairings() {
  for (int m = 0; m < torvo::kPartySize; ++m)
    for (int e = 0; e < torvo::kPartySize; ++e)
      ui_->Table_pairing->setItem(m, e, TableCell(QString()));
}

void PairingTab::Button_pairingClick() {
  const int bouts = ui_->SpinBox_bouts->value();
  const std::uint32_t seed = room_.NextRunSeed();
  auto result = std::make_shared<torvo::PairingMatrix>();
  ClearPairings();
  // The total equals the bouts ForecastPairings plays: 200 per pairing make 200 * 25 = 5000. The
  // work has its own copy of the parties and writes only to the shared result.
  room_.Run(
      static_cast<std::int64_t>(bouts) * torvo::kPartySize * torvo::kPartySize,
      [prepared = room_.parties(), bouts, seed, result](torvo::RunControl& control) {
        *result = torvo::ForecastPairings(prepared, bouts, torvo::WorkerThreads(), seed, &control);
      },
      [this, result] {
        // A cancelled matrix holds only the bouts finished so far, so it is dropped instead of
        // shown.
        if (result->cancelled) {
          ClearPairings();
          room_.Say(QStringLiteral(u"一騎打ち表を中止しました"));
          return;
        }
        ShowPairings(*result);
        room_.Say(QStringLiteral(u"一騎打ち表ができました"));
      });
}

void PairingTab::ShowPairings(const torvo::PairingMatrix& matrix) {
  for (int m = 0; m < torvo::kPartySize; ++m) {
    for (int e = 0; e < torvo::kPartySize; ++e) {
      const torvo::PairingCell& cell = matrix.cells[m][e];
      std::array<double, 2> range = cell.interval();
      // The bounds are shares of 1, so a lower bound of 0.412 is written as 41.2.
      QTableWidgetItem* item = TableCell(ChartPercent(cell.win_rate()) + QStringLiteral(u"\n") +
                                         QString::number(range[0] * 100, 'f', 1) +
                                         QStringLiteral(u"～") + ChartPercent(range[1]));
      item->setBackground(WinRateColour(cell.win_rate()));
      // The background follows the rate and not the palette, so the text colour is fixed to go
      // with it.
      item->setForeground(Qt::black);
      QFont bold = ui_->Table_pairing->font();
      bold.setBold(true);
      item->setFont(bold);
      // The table takes ownership of the item and deletes the one it replaces.
      ui_->Table_pairing->setItem(m, e, item);
    }
  }
}
