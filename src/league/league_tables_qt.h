// What the league room's two pieces show alike: the standings of a league table (the league's own
// and the hill's, with ages), the names of its teams with their "＊" and its reason, the legend
// under a table that holds a marked team, the signed strengths, and the look of the tables.
#pragma once

#include <QColor>
#include <QString>
#include <array>
#include <cstdint>
#include <vector>

#include "league/league.h"

class QLabel;
class QTableWidget;

// The caption of the room's boxes, and the title of the page it exports.
inline constexpr char16_t kLeagueCaption[] = u"リーグ戦";
// The colour of a cell that counts for nothing: a cancelled run's, a team against itself.
inline const QColor kLeagueGrey(150, 150, 150);

// A strength as log-odds with its sign, "+0.42"; a value that rounds to zero has none.
QString LeagueSigned(double v);
QString LeagueSignedRange(const std::array<double, 2>& range);

// A team's name as the tables show it, "＊" and all.
QString LeagueName(const torvo::LeagueTeam& team);
// Why a team's name is marked, for its cells' tooltips; "" for a team not marked.
QString LeagueIrregular(const torvo::LeagueTeam& team);

// The legend under a table: shown only when a team of it is marked; each such team in its tooltip.
void ShowLeagueLegend(QLabel* label, const torvo::LeagueTable& table);

// The look every table of the room shares: no selection, the tables' fixed-width font, no row
// numbers, headers and rows of a fixed height.
void SetUpLeagueTable(QTableWidget* view);

// The standings of table in view, one row a team in its rank order: rank, name, (age), wins,
// losses, win rate and strength with their intervals; the own team's row marked, every cell grey
// when greyed. ages (by team, as the hill keeps them) adds their column.
void ShowLeagueStandings(QTableWidget* view, const torvo::LeagueTable& table,
                         const std::vector<std::uint32_t>* ages, bool greyed);
