/*
 * Turns league results into the texts and table cells that the room's tables share. The small
 * formatters come first and ShowLeagueStandings builds its rows from them; names and reasons
 * arrive in the game's Shift-JIS and pass through FromSjis on the way to Qt. Nothing is kept
 * between calls, so each call redraws from the table it is given.
 */
#include "league/league_tables_qt.h"

#include <QHeaderView>
#include <QLabel>
#include <QStringList>
#include <QTableWidget>
#include <cmath>

#include "league/league_export.h"
#include "registry/abilities.h"
#include "ui/bar_chart_qt.h"
#include "ui/table_cells_qt.h"
#include "ui/text_qt.h"

namespace {

const QColor kLeagueOwnRow(255, 244, 200);

}  // namespace

QString LeagueSigned(double v) {
  // Tested before the sign is chosen: -0.004 would otherwise come out as "-0.00". From there on
  // the sign is written by hand, so 0.42 gives "+0.42".
  if (std::abs(v) < 0.005) return QStringLiteral("0.00");
  return (v > 0 ? QStringLiteral("+") : QStringLiteral("-")) + QString::number(std::abs(v), 'f', 2);
}

QString LeagueSignedRange(const std::array<double, 2>& range) {
  return LeagueSigned(range[0]) + QStringLiteral(u"～") + LeagueSigned(range[1]);
}

QString LeagueName(const torvo::LeagueTeam& team) { return FromSjis(torvo::LeagueTeamName(team)); }

QString LeagueIrregular(const torvo::LeagueTeam& team) {
  return FromSjis(torvo::IrregularPartyLine(team.irregular));
}

void ShowLeagueLegend(QLabel* label, const torvo::LeagueTable& table) {
  if (!torvo::AnyIrregular(table)) {
    // The label is used again for each new table, so the text and the tooltip of an earlier one
    // must both go.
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

void SetUpLeagueTable(QTableWidget* view) {
  view->setSelectionMode(QAbstractItemView::NoSelection);
  view->setStyleSheet(
      QStringLiteral("QTableWidget { font-family: 'ＭＳ ゴシック'; font-size: 12px; }"));
  view->verticalHeader()->hide();
  view->horizontalHeader()->setFixedHeight(24);
  // The vertical header sets the height of the rows even while it is hidden.
  view->verticalHeader()->setDefaultSectionSize(22);
}

void ShowLeagueStandings(QTableWidget* view, const torvo::LeagueTable& table,
                         const std::vector<std::uint32_t>* ages, bool greyed) {
  view->setRowCount(static_cast<int>(table.standings.size()));
  for (int r = 0; r < view->rowCount(); ++r) {
    const torvo::TeamStanding& st = table.standings[static_cast<std::size_t>(r)];
    const torvo::LeagueTeam& team = table.teams[static_cast<std::size_t>(st.team)];
    std::vector<QTableWidgetItem*> cells;
    cells.push_back(TableCell(QString::fromStdString(torvo::LeagueRankText(table, st))));
    cells.push_back(TableCell(LeagueName(team), Qt::AlignLeft | Qt::AlignVCenter));
    cells.back()->setToolTip(LeagueIrregular(team));
    // ages is indexed by team, not by rank. Its cell moves the later ones one column to the right,
    // so the caller must have given the view nine columns with ages and eight without.
    if (ages)
      cells.push_back(TableCell(QString::number((*ages)[static_cast<std::size_t>(st.team)])));
    cells.push_back(TableCell(CountText(st.wins)));
    cells.push_back(TableCell(CountText(st.losses)));
    // A team without a match, as after an early cancel, has no rate or strength to show and gets
    // dashes.
    const bool played = st.wins + st.losses > 0;
    cells.push_back(TableCell(played ? ChartPercent(st.win_rate()) : QStringLiteral(u"－")));
    cells.push_back(TableCell(played ? IntervalText(st.interval()) : QStringLiteral(u"－")));
    cells.push_back(TableCell(played ? LeagueSigned(st.strength) : QStringLiteral(u"－")));
    cells.push_back(
        TableCell(played ? LeagueSignedRange(st.strength_interval) : QStringLiteral(u"－")));
    for (int c = 0; c < static_cast<int>(cells.size()); ++c) {
      if (team.own) cells[c]->setBackground(kLeagueOwnRow);
      if (greyed) cells[c]->setForeground(kLeagueGrey);
      // The view takes ownership of the cell and deletes the one that stood there before.
      view->setItem(r, c, cells[c]);
    }
  }
}
