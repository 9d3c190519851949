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

}  // namespace
