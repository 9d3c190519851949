// torvo-cli league and hill in a temporary game folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <set>

#include "cli/cli_runner.h"
#include "cli/match_cli_support.h"
#include "files/party_file.h"
#include "state/sjis_literal.h"

using torvo::operator""_sj;

using cli_test::RunCli;
using fight_cli::GameDir;
using fight_cli::U8;

namespace {

// Three opponents: the goblins of the fixture and two parties as other players' games write them.
void ThreeOpponents(const GameDir& dir) {
  // The goblin file goes in as it is. The two parties below have abilities adding up to 200,
  // 50+30+50+30+20+20 and 30+30+40+40+30+30, with every value between 0 and 160, so neither breaks
  // a rule that would mark its team.
  dir.CopyFixture("fight_rival.PFD");
  const struct {
    const char* file;
    const char* party;
    torvo::AbilitySet abilities;
  } others[] = {{"ONE.PFD", "一番隊"_sj, {50, 30, 50, 30, 20, 20, 0}},
                {"TWO.PFD", "二番隊"_sj, {30, 30, 40, 40, 30, 30, 0}}};
  for (const auto& o : others) {
    torvo::GameState s;
    // Set before InitGameState, so the fixed seed is already in place when that call runs.
    s.seeds = torvo::SeedSource(11);
    torvo::InitGameState(s);
    for (int p = 0; p < 5; ++p) {
      s.slots[p].ability = o.abilities;
      // class_code is a member of ability, so it has to be set after the line above: assigning the
      // whole set would overwrite it with the 0 that ends each list in the table.
      s.slots[p].ability.class_code = torvo::ClassCodeOf(o.abilities);
    }
    torvo::SetField(s.own_party_name, o.party);
    dir.Write(o.file, torvo::PartyFileBytes(s));
  }
}

// 変な隊 (ODD.PFD): its 次鋒 has an ability at 170, its 副将 abilities summing to 201.
void OddParty(const GameDir& dir) {
  torvo::GameState s;
  s.seeds = torvo::SeedSource(12);
  torvo::InitGameState(s);
  for (int p = 0; p < 5; ++p) {
    // These add up to 200 and stay in the range, so slots 0, 2 and 4 keep to the rules and must be
    // missing from the expected records.
    s.slots[p].ability = {40, 30, 40, 30, 30, 30, 0};
    // The slot number ends the name, which ties an expected record to its slot: 変な戦士1 is position
    // 1, counted from 0.
    torvo::SetField(s.slots[p].name, "変な戦士"_sj + std::to_string(p));
  }
  // Slot 1 breaks both rules, since 170 is above 160 and the six values add up to 330, yet
  // kOddWarriors expects the range reason alone. Slot 3 stays in the range and misses the total by
  // one, so each of the two reasons turns up once.
  s.slots[1].ability = {170, 30, 40, 30, 30, 30, 0};
  s.slots[3].ability = {40, 30, 40, 30, 30, 31, 0};
  torvo::SetField(s.own_party_name, "変な隊"_sj);
  dir.Write("ODD.PFD", torvo::PartyFileBytes(s));
}

// The warriors no registration could make, in the shape records --json gives them (no side).
const nlohmann::json kOddWarriors = nlohmann::json::parse(
    U8(u8R"([{"position": 1, "name": "変な戦士1", "reason": "能力が０～１６０の外です"},
             {"position": 3, "name": "変な戦士3", "reason": "能力の合計が２００ではありません"}])"));
// The whole legend with its final newline, since EndsWith compares up to the last byte of the
// output. Its warriors and reasons have to stay in step with OddParty and kOddWarriors.
const std::string kOddLegend =
    U8(u8"＊ 規定外の戦士がいます\n"
       u8"  変な隊＊：次鋒 変な戦士1（能力が０～１６０の外です）、"
       u8"副将 変な戦士3（能力の合計が２００ではありません）\n");

// The length is tested first because the subtraction is unsigned: for a text shorter than the tail
// it would wrap to a huge position, and compare would throw instead of returning false.
bool EndsWith(const std::string& text, const std::string& tail) {
  return text.size() >= tail.size() &&
         text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

TEST(LeagueCli, MarkedTeamsInTextAndJson) {
  GameDir dir;
  dir.CopyFixture("fight_rival.PFD");
  OddParty(dir);
  auto json = RunCli({"--dir", dir.str(), "--seed", "3", "league", "-n", "4", "--json"});
  ASSERT_EQ(json.exit_code, 0) << json.err;
  const nlohmann::json j = nlohmann::json::parse(json.out);
  // Two files make three teams, because the folder's own party plays in the league as well.
  ASSERT_EQ(j["standings"].size(), 3u);
  // A team that keeps to the rules still has the key, with an empty array as its value.
  for (const auto& team : j["standings"])
    EXPECT_EQ(team["irregular"], team["file"] == "ODD.PFD" ? kOddWarriors : nlohmann::json::array())
        << team["file"];

  auto text = RunCli({"--dir", dir.str(), "--seed", "3", "league", "-n", "4"});
  ASSERT_EQ(text.exit_code, 0) << text.err;
  // The mark belongs between the party name and the file name, and the other file's line must not
  // carry it.
  EXPECT_NE(text.out.find(U8(u8" 変な隊＊ (ODD.PFD)  ")), std::string::npos) << text.out;
  EXPECT_NE(text.out.find(U8(u8" 魔物の群れ (fight_rival.PFD)  ")), std::string::npos) << text.out;
  // The legend comes last, straight after the line that ends in "log-odds". Testing the end of the
  // output also shows that nothing follows it.
  EXPECT_TRUE(EndsWith(text.out, " log-odds\n" + kOddLegend)) << text.out;

  // Without the odd party: no mark and no legend.
  std::filesystem::remove(dir.path() / "ODD.PFD");
  auto plain = RunCli({"--dir", dir.str(), "--seed", "3", "league", "-n", "4"});
  ASSERT_EQ(plain.exit_code, 0) << plain.err;
  EXPECT_EQ(plain.out.find(U8(u8"＊")), std::string::npos) << plain.out;
  EXPECT_TRUE(EndsWith(plain.out, " log-odds\n")) << plain.out;
}

TEST(HillCli, MarkedTeamsInTextAndJson) {
  GameDir dir;
  dir.CopyFixture("fight_rival.PFD");
  OddParty(dir);
  // The two challenges put the teams on the hill one after the other. The runs below that say just
  // "hill" show what these left behind, so they need neither a seed nor a match count.
  for (const char* file : {"fight_rival.PFD", "ODD.PFD"}) {
    auto r = RunCli({"--dir", dir.str(), "--seed", "4", "hill", "challenge", file, "-n", "4"});
    ASSERT_EQ(r.exit_code, 0) << r.err;
  }
  auto json = RunCli({"--dir", dir.str(), "hill", "--json"});
  ASSERT_EQ(json.exit_code, 0) << json.err;
  const nlohmann::json j = nlohmann::json::parse(json.out);
  // Two, not three as in the league: the folder's own party has not challenged, so it has no place
  // in the standings.
  ASSERT_EQ(j["standings"].size(), 2u);
  for (const auto& team : j["standings"])
    EXPECT_EQ(team["irregular"], team["file"] == "ODD.PFD" ? kOddWarriors : nlohmann::json::array())
        << team["file"];

  auto text = RunCli({"--dir", dir.str(), "hill"});
  ASSERT_EQ(text.exit_code, 0) << text.err;
  EXPECT_NE(text.out.find(U8(u8" 変な隊＊ (ODD.PFD)  age ")), std::string::npos) << text.out;
  // The hill's table ends in a percentage where the league's ends in "log-odds", but the same
  // legend follows it.
  EXPECT_TRUE(EndsWith(text.out, "%\n" + kOddLegend)) << text.out;
}

// A team on the hill unchanged is not challenged again without being asked to: that would start
// its age at 0. A changed file or --again challenges.
TEST(HillCli, AnUnchangedTeamChallengesAgainOnlyWithAgain) {
  GameDir dir;
  ThreeOpponents(dir);
  // The order sets the ages used below: fight_rival.PFD enters at age 0, and the challenge of
  // ONE.PFD makes it 1, the age the refusal names.
  for (const char* file : {"fight_rival.PFD", "ONE.PFD"}) {
    auto r = RunCli({"--dir", dir.str(), "--seed", "4", "hill", "challenge", file, "-n", "4"});
    ASSERT_EQ(r.exit_code, 0) << r.err;
  }
  // Kept to show that the refused challenge leaves the hill's file as it was, byte for byte.
  const std::string before = dir.Read("HILL.DAT");
  auto refused =
      RunCli({"--dir", dir.str(), "--seed", "4", "hill", "challenge", "fight_rival.PFD"});
  EXPECT_EQ(refused.exit_code, 1);
  EXPECT_NE(refused.err.find(U8(u8"魔物の群れ (fight_rival.PFD) is on the hill unchanged (age 1); "
                                u8"challenging again starts its age at 0: add --again")),
            std::string::npos)
      << refused.err;
  EXPECT_EQ(dir.Read("HILL.DAT"), before);

  auto again = RunCli(
      {"--dir", dir.str(), "--seed", "4", "hill", "challenge", "fight_rival.PFD", "--again"});
  ASSERT_EQ(again.exit_code, 0) << again.err;
  const nlohmann::json j =
      nlohmann::json::parse(RunCli({"--dir", dir.str(), "hill", "--json"}).out);
  // The ages are an array of their own in the order of the standings, so one index serves both.
  // The repeated challenge puts fight_rival.PFD back to 0, while ONE.PFD has now stayed through
  // one challenge and goes from 0 to 1.
  for (std::size_t t = 0; t < j["standings"].size(); ++t)
    EXPECT_EQ(j["ages"][t], j["standings"][t]["file"] == "fight_rival.PFD" ? 0 : 1);
}

// Two files of one party name: the text names each by its file, the JSON in every row and pair.
TEST(LeagueCli, TwoFilesOfOnePartyNameAreToldApart) {
  GameDir dir;
  dir.CopyFixture("fight_rival.PFD");
  // A byte for byte copy, so the file name is all that tells the two teams apart.
  dir.Write("SAME.PFD", dir.Read("fight_rival.PFD"));
  auto text = RunCli({"--dir", dir.str(), "--seed", "2", "league", "-n", "4"});
  ASSERT_EQ(text.exit_code, 0) << text.err;
  EXPECT_NE(text.out.find(U8(u8"魔物の群れ (fight_rival.PFD)  ")), std::string::npos) << text.out;
  EXPECT_NE(text.out.find(U8(u8"魔物の群れ (SAME.PFD)  ")), std::string::npos) << text.out;
  auto json = RunCli({"--dir", dir.str(), "--seed", "2", "league", "-n", "4", "--json"});
  const nlohmann::json j = nlohmann::json::parse(json.out);
  std::set<std::string> playing;
  // A team plays in several pairs, and the set folds the repeats into one entry per team. The
  // empty name stands for the own party, which comes from no party file.
  for (const auto& p : j["pairs"]) playing.insert(p["playing_file"].get<std::string>());
  EXPECT_EQ(playing, (std::set<std::string>{"", "SAME.PFD", "fight_rival.PFD"}));
}

TEST(LeagueCli, PairsAgreeWithForecastAndThreadsChangeNothing) {
  GameDir dir;
  ThreeOpponents(dir);
  auto one = RunCli(
      {"--dir", dir.str(), "--seed", "8", "league", "-n", "120", "--threads", "1", "--json"});
  ASSERT_EQ(one.exit_code, 0) << one.err;
  auto two = RunCli(
      {"--dir", dir.str(), "--seed", "8", "league", "-n", "120", "--threads", "2", "--json"});
  // Compared as raw text, so one differing digit or a changed order of the pairs would fail. The
  // number of threads must not decide which random numbers a match gets.
  EXPECT_EQ(one.out, two.out);
  const nlohmann::json j = nlohmann::json::parse(one.out);
  EXPECT_EQ(j["matches_per_pair"], 120);
  // The own party and the three files; with four teams, each playing the three others, that gives
  // 4 * 3 = 12 ordered pairs.
  EXPECT_EQ(j["standings"].size(), 4u);
  EXPECT_EQ(j["pairs"].size(), 12u);  // every ordered pair of four teams

  // The own party playing each file wins as often as `forecast` of that file says.
  const std::string own = U8(u8"未登録パーティー");
  for (const char* file : {"fight_rival.PFD", "ONE.PFD", "TWO.PFD"}) {
    // The seed and the match count have to equal the league's, 8 and 120. The wins are compared
    // exactly, not within a margin, so both commands must play the very same matches.
    auto f = RunCli({"--dir", dir.str(), "--seed", "8", "forecast", file, "-n", "120", "--json"});
    ASSERT_EQ(f.exit_code, 0) << f.err;
    const nlohmann::json fj = nlohmann::json::parse(f.out);
    // Without this flag a pair missing from the JSON would go unnoticed, because the comparison
    // inside the loop would never run. Looking the pair up by party name works because the four
    // names here differ.
    bool found = false;
    for (const auto& p : j["pairs"])
      if (p["playing"] == own && p["file"] == fj["opponent_party"]) {
        EXPECT_EQ(p["wins"], fj["own_wins"]) << file;
        found = true;
      }
    EXPECT_TRUE(found) << file;
  }
}

TEST(LeagueCli, CsvIsWrittenInTheRosterCsvsEncoding) {
  GameDir dir;
  dir.CopyFixture("fight_rival.PFD");
  // One run writes both files. Their names are relative and are read back below from the game
  // folder.
  auto r = RunCli({"--dir", dir.str(), "--seed", "2", "league", "-n", "20", "--csv", "LEAGUE.CSV",
                   "--html", "LEAGUE.HTML"});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  const std::string csv = dir.Read("LEAGUE.CSV");
  // Searching backwards from position 0 can match at the very start alone, so this tests a prefix:
  // the header must be the first thing in the file. The _sj literals are CP932 text, while the
  // HTML page below is searched for UTF-8.
  EXPECT_EQ(csv.rfind("順位,チーム,ファイル,勝,敗,"_sj, 0), 0u);
  EXPECT_NE(csv.find("\"魔物の群れ\",\"fight_rival.PFD\""_sj), std::string::npos);
  EXPECT_NE(csv.find("\r\n"), std::string::npos);
  const std::string html = dir.Read("LEAGUE.HTML");
  EXPECT_NE(html.find(U8(u8"<td>魔物の群れ</td>")), std::string::npos);
}

TEST(HillCli, ChallengesClimbAndADamagedHillIsKept) {
  GameDir dir;
  ThreeOpponents(dir);
  // Three challenges on a hill with room for two, so one of the teams has to be missing at the
  // end.
  for (const char* file : {"fight_rival.PFD", "ONE.PFD", "TWO.PFD"}) {
    auto r = RunCli(
        {"--dir", dir.str(), "--seed", "4", "hill", "challenge", file, "-n", "40", "--size", "2"});
    ASSERT_EQ(r.exit_code, 0) << r.err;
  }
  auto shown = RunCli({"--dir", dir.str(), "hill", "--json"});
  ASSERT_EQ(shown.exit_code, 0) << shown.err;
  const nlohmann::json j = nlohmann::json::parse(shown.out);
  EXPECT_EQ(j["size_limit"], 2);
  // Counts the challenges made, not the teams still there, so it is 3 beside two standings.
  EXPECT_EQ(j["challenges"], 3);
  EXPECT_EQ(j["standings"].size(), 2u);
  int oldest = 0;
  for (const auto& age : j["ages"]) oldest = std::max(oldest, age.get<int>());
  // A challenge brings in one team at most, so of the two left at least one was there before the
  // last challenge and has aged by it. The test does not depend on which team that is.
  EXPECT_GE(oldest, 1);

  std::string damaged = dir.Read("HILL.DAT");
  // Flips one bit and keeps the length, so the damage has to be noticed from the content and not
  // from the size of the file.
  damaged[12] ^= 1;
  dir.Write("HILL.DAT", damaged);
  auto refused = RunCli({"--dir", dir.str(), "--seed", "4", "hill", "challenge"});
  EXPECT_EQ(refused.exit_code, 1);
  EXPECT_NE(refused.err.find("damaged"), std::string::npos);
  // The damaged file must stay as it is: a fresh hill written over it would lose the standings for
  // good.
  EXPECT_EQ(dir.Read("HILL.DAT"), damaged);
}

}  // namespace
