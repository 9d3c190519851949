// The league's standings as files a player can keep, mail or post: a CSV table in CP932 with
// CR LF line ends (as the roster CSV is written), and a self-contained HTML page in UTF-8.
#pragma once

#include <string>

#include "league/league.h"

namespace torvo {

// Rows
// "順位,チーム,ファイル,勝,敗,勝率,下限,上限,強さ,強さ下限,強さ上限,プレイ側勝率,ファイル側勝率"
// strongest first, then an empty line and the head-to-head table: one row per team playing, one
// column per file played, each cell the win rate in percent (empty on the diagonal). When a team
// holds warriors no registration could make: an empty line, IrregularLegend() and the rows
// "チーム,順番,戦士,理由", one per such warrior, in the order of the standings.
std::string LeagueCsv(const LeagueTable& table);

// The same as an HTML page: the standings with their intervals and the head-to-head table
// coloured from red (the side that plays loses every match) to green (wins every match); then
// the legend and an item per team with warriors no registration could make (IrregularTeamLine).
std::string LeagueHtml(const LeagueTable& table, std::string_view title_utf8);

// A team's rank as every table writes it (the league screen and its hill tab, the CSV, the HTML
// page, the terminal): "4", or "4=" when another team of the table shares it.
std::string LeagueRankText(const LeagueTable& table, const TeamStanding& st);

// A team's name as the tables show it (CP932): the party name, "（自分）" for the own party, and
// IrregularTeamMark() when it holds warriors no registration could make.
std::string LeagueTeamName(const LeagueTeam& team);
// The same with the party file's name after it, so that two files of one party name can be told
// apart (CP932): "未登録パーティー (B.PFD)"; the own party as LeagueTeamName names it.
std::string LeagueTeamLabel(const LeagueTeam& team);

// "＊" (CP932).
std::string_view IrregularTeamMark();
// What the mark means, as every table's legend says it (CP932): "＊ 規定外の戦士がいます".
std::string IrregularLegend();
// Whether a team of the table holds warriors no registration could make.
bool AnyIrregular(const LeagueTable& table);
// Such a team and its warriors (CP932): "赤の隊＊：中堅 アルス（能力が０～１６０の外です）".
std::string IrregularTeamLine(const LeagueTeam& team);

}  // namespace torvo
