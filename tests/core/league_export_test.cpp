// The league's exports mark a team holding warriors no registration could make, by its name in
// both tables, and explain the mark under them; a league of regular teams shows neither.
#include "league/league_export.h"

#include <gtest/gtest.h>

#include "core/bout_test_support.h"
#include "core/test_support.h"
#include "state/sjis_literal.h"

using torvo::operator""_sj;

namespace {

using torvo_test::kDefaultAbilities;
using torvo_test::TempFolder;

// 赤の隊 (A.PFD) and 青の隊 (C.PFD) are regular; 変な隊 (B.PFD) has an ability at 170 as 次鋒
// and abilities summing to 201 as 副将.
torvo::LeagueTable ExportLeague(const TempFolder& folder, bool with_odd) {
  std::vector<std::array<int, 6>> odd(5, kDefaultAbilities);
  odd[1] = {170, 30, 40, 30, 30, 30};
  odd[3] = {40, 30, 40, 30, 30, 31};
  torvo_test::WriteParty(folder.dir(), "A.PFD", "赤の隊"_sj, {kDefaultAbilities});
  torvo_test::WriteParty(folder.dir(), "B.PFD", "変な隊"_sj, odd);
  torvo_test::WriteParty(folder.dir(), "C.PFD", "青の隊"_sj, {{45, 29, 39, 29, 29, 29}});
  std::vector<torvo::LeagueTeam> teams;
  for (const char* file : {"A.PFD", "B.PFD", "C.PFD"}) {
    if (!with_odd && file[0] == 'B') continue;
    torvo::LeagueTeam team;
    EXPECT_TRUE(torvo::TeamFromPartyFile(file, folder.Read(file), team));
    teams.push_back(std::move(team));
  }
  return torvo::PlayLeague(std::move(teams), 2, 1, 7);
}

std::vector<std::string> CsvLines(const std::string& csv) {
  std::vector<std::string> lines;
  std::size_t from = 0;
  for (std::size_t end; (end = csv.find("\r\n", from)) != std::string::npos; from = end + 2)
    lines.push_back(csv.substr(from, end - from));
  EXPECT_EQ(from, csv.size()) << "the CSV ends with a line end";
  return lines;
}

bool HasField(const std::string& line, const std::string& field) {
  return ("," + line + ",").find("," + field + ",") != std::string::npos;
}

TEST(LeagueExport, CsvMarksTheTeamInBothTablesAndListsItsWarriors) {
  TempFolder folder;
  const torvo::LeagueTable table = ExportLeague(folder, true);
  const std::vector<std::string> lines = CsvLines(torvo::LeagueCsv(table));
  // Header, three standings, a gap, the head-to-head header and three rows; the legend.
  ASSERT_EQ(lines.size(), 14u);
  for (int r = 1; r <= 3; ++r) {
    const bool odd = lines[r].find("B.PFD") != std::string::npos;
    EXPECT_EQ(HasField(lines[r], "\"変な隊＊\""_sj), odd) << r;
  }
  EXPECT_TRUE(HasField(lines[5], "\"変な隊＊\""_sj));
  EXPECT_TRUE(HasField(lines[5], "\"赤の隊\""_sj));
  int marked_rows = 0;
  for (int r = 6; r <= 8; ++r) marked_rows += lines[r].rfind("\"変な隊＊\","_sj, 0) == 0;
  EXPECT_EQ(marked_rows, 1);
  const std::vector<std::string> legend(lines.begin() + 9, lines.end());
  EXPECT_EQ(legend,
            (std::vector<std::string>{
                "",
                "\"＊ 規定外の戦士がいます\""_sj,
                "チーム,順番,戦士,理由"_sj,
                "\"変な隊＊\",\"次鋒\",\"変な隊・1\",\"能力が０～１６０の外です\""_sj,
                "\"変な隊＊\",\"副将\",\"変な隊・3\",\"能力の合計が２００ではありません\""_sj,
            }));
}

TEST(LeagueExport, HtmlMarksTheTeamInBothTablesAndListsItsWarriors) {
  TempFolder folder;
  const std::string html = torvo::LeagueHtml(ExportLeague(folder, true), "リーグ戦");
  EXPECT_NE(html.find(u8"<td>変な隊＊</td><td>B.PFD</td>"), std::string::npos);
  EXPECT_NE(html.find(u8"<td>赤の隊</td><td>A.PFD</td>"), std::string::npos);
  // The head-to-head table names it as a row and as a column.
  EXPECT_NE(html.find(u8"<tr><th>変な隊＊</th><td"), std::string::npos);
  EXPECT_NE(html.find(u8"</th><th>変な隊＊</th>"), std::string::npos);
  const std::string tail =
      u8"</table>\n<p>＊ 規定外の戦士がいます</p>\n<ul>\n"
      u8"<li>変な隊＊：次鋒 変な隊・1（能力が０～１６０の外です）、"
      u8"副将 変な隊・3（能力の合計が２００ではありません）</li>\n</ul>\n</body>\n</html>\n";
  ASSERT_GE(html.size(), tail.size());
  EXPECT_EQ(html.substr(html.size() - tail.size()), tail);
}

TEST(LeagueExport, RegularTeamsCarryNoMarkAndNoLegend) {
  TempFolder folder;
  const torvo::LeagueTable table = ExportLeague(folder, false);
  const std::string csv = torvo::LeagueCsv(table);
  EXPECT_EQ(CsvLines(csv).size(), 7u);  // header, two standings, a gap, three head-to-head
  EXPECT_EQ(csv.find("＊"_sj), std::string::npos);
  const std::string html = torvo::LeagueHtml(table, "リーグ戦");
  EXPECT_EQ(html.find(u8"＊"), std::string::npos);
  EXPECT_NE(html.find(u8"</table>\n</body>"), std::string::npos);
}

std::vector<std::string> CsvFields(const std::string& line) {
  std::vector<std::string> fields;
  std::size_t from = 0;
  for (std::size_t end; (end = line.find(',', from)) != std::string::npos; from = end + 1)
    fields.push_back(line.substr(from, end - from));
  fields.push_back(line.substr(from));
  return fields;
}

// A hand-made table: the own party and three files, the standings given as they stand. A quote in
// a name is doubled; "=" marks only a rank two teams share; the last two columns are the win
// rates as the side that plays and as the file, empty for a role never played.
TEST(LeagueExport, CsvQuotesNamesMarksSharedRanksAndGivesBothRoles) {
  torvo::LeagueTable table;
  table.teams.resize(4);
  const char* names[] = {"ドラゴン隊"_sj, "赤\"隊"_sj, "青の隊"_sj, "緑の隊"_sj};
  const char* files[] = {"", "A.PFD", "B.PFD", "C.PFD"};
  for (int t = 0; t < 4; ++t) {
    auto party = std::make_shared<torvo::Party>();
    torvo::SetField(party->name, names[t]);
    table.teams[t].party = std::move(party);
    table.teams[t].file_name = files[t];
  }
  table.teams[0].own = true;
  table.pairs.assign(4, std::vector<torvo::PairResult>(4));
  table.pairs[1][0] = {4, 3, 20};
  table.standings.resize(4);
  const struct {
    int team, rank;
    std::int64_t wins_playing, matches_playing, wins_as_file, matches_as_file;
  } rows[] = {{1, 1, 3, 4, 2, 5}, {0, 2, 1, 4, 3, 4}, {2, 2, 2, 4, 2, 4}, {3, 4, 0, 0, 0, 0}};
  for (int i = 0; i < 4; ++i) {
    torvo::TeamStanding& st = table.standings[i];
    st.team = rows[i].team;
    st.rank = rows[i].rank;
    st.wins_playing = rows[i].wins_playing;
    st.matches_playing = rows[i].matches_playing;
    st.wins_as_file = rows[i].wins_as_file;
    st.matches_as_file = rows[i].matches_as_file;
    st.wins = st.wins_playing + st.wins_as_file;
    st.losses = st.matches_playing + st.matches_as_file - st.wins;
  }
  const std::vector<std::string> lines = CsvLines(torvo::LeagueCsv(table));
  ASSERT_EQ(lines.size(), 11u);  // header, four standings, a gap, the head-to-head header and rows
  const struct {
    std::string rank, name, file, wins, losses, playing, as_file;
  } expected[] = {
      {"1", "\"赤\"\"隊\""_sj, "\"A.PFD\"", "5", "4", "75.0", "40.0"},
      {"2=", "\"ドラゴン隊（自分）\""_sj, "\"\"", "4", "4", "25.0", "75.0"},
      {"2=", "\"青の隊\""_sj, "\"B.PFD\"", "4", "4", "50.0", "50.0"},
      {"4", "\"緑の隊\""_sj, "\"C.PFD\"", "0", "0", "", ""},
  };
  for (int i = 0; i < 4; ++i) {
    const std::vector<std::string> f = CsvFields(lines[1 + i]);
    ASSERT_EQ(f.size(), 13u) << i;
    EXPECT_EQ(f[0], expected[i].rank) << i;
    EXPECT_EQ(f[1], expected[i].name) << i;
    EXPECT_EQ(f[2], expected[i].file) << i;
    EXPECT_EQ(f[3], expected[i].wins) << i;
    EXPECT_EQ(f[4], expected[i].losses) << i;
    EXPECT_EQ(f[11], expected[i].playing) << i;
    EXPECT_EQ(f[12], expected[i].as_file) << i;
  }
  EXPECT_EQ(lines[6],
            "\"プレイ側＼ファイル\",\"赤\"\"隊\",\"ドラゴン隊（自分）\",\"青の隊\",\"緑の隊\""_sj);
  EXPECT_EQ(lines[7], "\"赤\"\"隊\",,75.0,,"_sj);
}

}  // namespace
