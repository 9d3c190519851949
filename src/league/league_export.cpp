/*
 * Turns a fitted LeagueTable into text: short CP932 pieces for names, ranks and marks, and from
 * them a whole CSV table or HTML page, each grown by appending to one string. Both outputs walk
 * table.standings in its given order and use each standing's team number to look into table.teams
 * and table.pairs, which stay in team order. The CSV takes the CP932 names as they are, while the
 * page converts them to UTF-8 and then escapes them. The table is only read, so FitStandings has
 * to have filled and sorted the standings beforehand.
 */
#include "league/league_export.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "state/sjis.h"
#include "state/sjis_literal.h"

namespace torvo {

namespace {

// Quotes inside the text are doubled, so a"b becomes "a""b" and commas need no care. Going byte by
// byte works in CP932, because the second byte of a double-byte character is 0x40 or above and so
// cannot be mistaken for a quote (0x22).
std::string CsvField(std::string_view text) {
  std::string out = "\"";
  for (char c : text) {
    if (c == '"') out += '"';
    out += c;
  }
  return out + "\"";
}

std::string Fixed(double value, int decimals) {
  char b[48];
  std::snprintf(b, sizeof b, "%.*f", decimals, value);
  return b;
}

// Takes a rate from 0 to 1: 0.625 gives "62.5". The sign is left off so that CSV cells stay plain
// numbers; the page adds it.
std::string Percent(double rate) { return Fixed(100.0 * rate, 1); }

// Bytes of a multibyte UTF-8 character are all 0x80 or above, so the cases below match real ASCII
// characters and leave Japanese text whole.
std::string HtmlText(std::string_view utf8) {
  std::string out;
  for (char c : utf8) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

// Red for 0, yellow for one half, green for 1, pale enough to read black text on.
std::string CellColour(double rate) {
  // Two ramps meet at one half: below it red is full and green rises, above it green is full and
  // red falls. A rate of 0.25 gives r = 1 and g = 0.5, hence channels 255, 205, 155 and "#ffcd9b".
  const double r = rate < 0.5 ? 1.0 : 2.0 * (1.0 - rate);
  const double g = rate < 0.5 ? 2.0 * rate : 1.0;
  // For v from 0 to 1 this yields 155 to 255, which always fits the two hex digits a channel has.
  auto channel = [](double v) { return static_cast<int>(std::lround(155 + 100 * v)); };
  char b[16];
  std::snprintf(b, sizeof b, "#%02x%02x%02x", channel(r), channel(g), 155);
  return b;
}

}  // namespace

std::string LeagueRankText(const LeagueTable& table, const TeamStanding& st) {
  // The count includes st itself, so a sum of 1 means the rank is not shared. Ranks 1, 2, 2, 4 are
  // written "1", "2=", "2=", "4".
  int sharing = 0;
  for (const TeamStanding& other : table.standings) sharing += other.rank == st.rank;
  return std::to_string(st.rank) + (sharing > 1 ? "=" : "");
}

std::string LeagueTeamName(const LeagueTeam& team) {
  // team.party is dereferenced unchecked, so it must point to a party.
  std::string name(FieldText(team.party->name));
  if (team.own) name += "（自分）"_sj;
  if (!team.irregular.empty()) name += IrregularTeamMark();
  return name;
}

std::string LeagueTeamLabel(const LeagueTeam& team) {
  std::string label = LeagueTeamName(team);
  if (!team.own) label += " (" + team.file_name + ")";
  return label;
}

std::string_view IrregularTeamMark() { return "＊"_sj; }

std::string IrregularLegend() {
  return std::string(IrregularTeamMark()) + " " + std::string(IrregularPartyText());
}

bool AnyIrregular(const LeagueTable& table) {
  return std::any_of(table.teams.begin(), table.teams.end(),
                     [](const LeagueTeam& team) { return !team.irregular.empty(); });
}

// Meant for a team with irregular warriors: LeagueTeamName already adds the mark, so just the
// colon and the list of warriors are joined here.
std::string IrregularTeamLine(const LeagueTeam& team) {
  return LeagueTeamName(team) + "："_sj + IrregularWarriorsText(team.irregular);
}

std::string LeagueCsv(const LeagueTable& table) {
  std::string out =
      "順位,チーム,ファイル,勝,敗,勝率,下限,上限,強さ,強さ下限,強さ上限,プレイ側勝率,ファイル側勝率\r\n"_sj;
  for (const TeamStanding& st : table.standings) {
    const LeagueTeam& team = table.teams[static_cast<std::size_t>(st.team)];
    const auto ci = st.interval();
    // A role without matches gives an empty cell, not "0.0", which would read as having lost
    // everything; 3 wins in 4 matches give "75.0".
    auto rate = [](std::int64_t w, std::int64_t n) {
      return n ? Percent(static_cast<double>(w) / static_cast<double>(n)) : std::string();
    };
    // The order of these fields has to follow the header row above. Text that comes from parties
    // and files is quoted; ranks and numbers need no quoting.
    out += LeagueRankText(table, st) + "," + CsvField(LeagueTeamName(team)) + "," +
           CsvField(team.file_name) + "," + std::to_string(st.wins) + "," +
           std::to_string(st.losses) + "," + Percent(st.win_rate()) + "," + Percent(ci[0]) + "," +
           Percent(ci[1]) + "," + Fixed(st.strength, 3) + "," + Fixed(st.strength_interval[0], 3) +
           "," + Fixed(st.strength_interval[1], 3) + "," +
           rate(st.wins_playing, st.matches_playing) + "," +
           rate(st.wins_as_file, st.matches_as_file) + "\r\n";
  }
  // The empty line closes the standings, and the corner cell says that rows play and columns are
  // the files.
  out += "\r\n" + CsvField("プレイ側＼ファイル"_sj);
  for (const TeamStanding& col : table.standings)
    out += "," + CsvField(LeagueTeamName(table.teams[static_cast<std::size_t>(col.team)]));
  out += "\r\n";
  for (const TeamStanding& row : table.standings) {
    out += CsvField(LeagueTeamName(table.teams[static_cast<std::size_t>(row.team)]));
    for (const TeamStanding& col : table.standings) {
      // pairs is indexed by team number, not by place in the standings: if team 2 leads and team 0
      // is second, the first row's second cell is pairs[2][0].
      const PairResult& r =
          table.pairs[static_cast<std::size_t>(row.team)][static_cast<std::size_t>(col.team)];
      // A pair without matches, as a cancelled run can leave, stays empty because win_rate() would
      // return 0 for it.
      out += "," + (row.team == col.team || r.matches == 0 ? std::string() : Percent(r.win_rate()));
    }
    out += "\r\n";
  }
  if (AnyIrregular(table)) {
    out += "\r\n" + CsvField(IrregularLegend()) + "\r\n" + "チーム,順番,戦士,理由\r\n"_sj;
    for (const TeamStanding& st : table.standings) {
      const LeagueTeam& team = table.teams[static_cast<std::size_t>(st.team)];
      // A team without irregular warriors adds no rows, so no test is needed before the loop.
      for (const IrregularWarrior& w : team.irregular)
        out += CsvField(LeagueTeamName(team)) + "," + CsvField(PositionName(w.position)) + "," +
               CsvField(w.name) + "," + CsvField(IrregularityText(w.what)) + "\r\n";
    }
  }
  return out;
}

std::string LeagueHtml(const LeagueTable& table, std::string_view title_utf8) {
  // The title arrives in UTF-8 already, so it is escaped without conversion, once for both places
  // that use it.
  const std::string title = HtmlText(title_utf8);
  std::string out =
      "<!DOCTYPE html>\n<html lang=\"ja\">\n<head>\n<meta charset=\"utf-8\">\n<title>" + title +
      "</title>\n<style>\nbody { font-family: 'IPAPGothic', sans-serif; }\n"
      "table { border-collapse: collapse; margin-bottom: 1.5em; }\n"
      "th, td { border: 1px solid #888; padding: 2px 6px; }\n"
      "td.n { text-align: right; }\n</style>\n</head>\n<body>\n<h1>" +
      title + "</h1>\n";
  // This is the number of matches asked for, not counted from the results; after a cancelled run
  // pairs may have fewer, which the next paragraph tells the reader.
  out += "<p>" + std::to_string(table.matches_per_pair) +
         " 試合ずつ、どの組み合わせもプレイ側とファイル側の両方で戦いました。"
         "区間は95%の信頼区間、強さはブラッドリー・テリー法によるもので、"
         "順位に「=」があるチームどうしは差があるとは言えません。"
         "プレイ側の有利さ（対数オッズ）：" +
         Fixed(table.role_advantage, 3) + "</p>\n";
  if (table.cancelled) out += "<p><strong>途中で止めた結果です。</strong></p>\n";
  out +=
      "<table>\n<tr><th>順位</th><th>チーム</th><th>ファイル</th><th>勝</th><th>敗</th>"
      "<th>勝率</th><th>95%区間</th><th>強さ</th><th>95%区間</th></tr>\n";
  for (const TeamStanding& st : table.standings) {
    const LeagueTeam& team = table.teams[static_cast<std::size_t>(st.team)];
    const auto ci = st.interval();
    // Conversion comes before escaping, since HtmlText works on UTF-8. Strengths have two decimals
    // here against three in the CSV.
    out += "<tr><td class=\"n\">" + LeagueRankText(table, st) + "</td><td>" +
           HtmlText(SjisToUtf8(LeagueTeamName(team))) + "</td><td>" +
           HtmlText(SjisToUtf8(team.file_name)) + "</td><td class=\"n\">" +
           std::to_string(st.wins) + "</td><td class=\"n\">" + std::to_string(st.losses) +
           "</td><td class=\"n\">" + Percent(st.win_rate()) + "%</td><td class=\"n\">" +
           Percent(ci[0]) + "–" + Percent(ci[1]) + "%</td><td class=\"n\">" +
           Fixed(st.strength, 2) + "</td><td class=\"n\">" + Fixed(st.strength_interval[0], 2) +
           " – " + Fixed(st.strength_interval[1], 2) + "</td></tr>\n";
  }
  out +=
      "</table>\n<h2>対戦表（行のチームが列のファイルと戦ったときの勝率）</h2>\n<table>\n<tr><th></"
      "th>";
  for (const TeamStanding& col : table.standings)
    out += "<th>" +
           HtmlText(SjisToUtf8(LeagueTeamName(table.teams[static_cast<std::size_t>(col.team)]))) +
           "</th>";
  out += "</tr>\n";
  for (const TeamStanding& row : table.standings) {
    out += "<tr><th>" +
           HtmlText(SjisToUtf8(LeagueTeamName(table.teams[static_cast<std::size_t>(row.team)]))) +
           "</th>";
    for (const TeamStanding& col : table.standings) {
      const PairResult& r =
          table.pairs[static_cast<std::size_t>(row.team)][static_cast<std::size_t>(col.team)];
      // The empty cell keeps the columns aligned and has no colour; an unplayed pair would
      // otherwise get the red of a side that lost every match.
      if (row.team == col.team || r.matches == 0)
        out += "<td></td>";
      else
        out += "<td class=\"n\" style=\"background:" + CellColour(r.win_rate()) + "\">" +
               Percent(r.win_rate()) + "%</td>";
    }
    out += "</tr>\n";
  }
  out += "</table>\n";
  if (AnyIrregular(table)) {
    out += "<p>" + HtmlText(SjisToUtf8(IrregularLegend())) + "</p>\n<ul>\n";
    for (const TeamStanding& st : table.standings) {
      const LeagueTeam& team = table.teams[static_cast<std::size_t>(st.team)];
      // The test is needed here, unlike in the CSV, because each team makes one item and a regular
      // team would get a line with no warriors on it.
      if (!team.irregular.empty())
        out += "<li>" + HtmlText(SjisToUtf8(IrregularTeamLine(team))) + "</li>\n";
    }
    out += "</ul>\n";
  }
  out += "</body>\n</html>\n";
  return out;
}

}  // namespace torvo
