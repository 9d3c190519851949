// The league and the hill: pair results as a forecast gives them, strengths that recover a planted
// order, the same table on any number of threads, and a hill that newcomers climb.
#include "league/league.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <random>

#include "arena/opponent_list.h"
#include "core/bout_test_support.h"
#include "core/test_support.h"
#include "files/party_file.h"
#include "league/hill.h"
#include "strategy/strategy.h"
#include "state/sjis_literal.h"

using torvo::operator""_sj;
using torvo_test::kDefaultAbilities;
using torvo_test::TempFolder;

namespace {

// Abilities scaled to pct percent: the same party made weaker step by step.
std::array<int, 6> Scaled(std::array<int, 6> a, int pct) {
  for (int& v : a) v = v * pct / 100;
  return a;
}

constexpr std::array<int, 6> kStrong = {60, 40, 60, 40, 40, 40};

// A game folder with party files of the given strengths (percent of kStrong), named T0.PFD, ...
torvo::GameState FolderOfParties(const TempFolder& folder, std::vector<int> strengths) {
  for (std::size_t t = 0; t < strengths.size(); ++t)
    torvo_test::WriteParty(folder.dir(), "T" + std::to_string(t) + ".PFD",
                           "隊"_sj + std::to_string(strengths[t]), {Scaled(kStrong, strengths[t])},
                           static_cast<std::uint32_t>(40 + t));
  torvo::GameState s = torvo_test::StateIn(folder, 5);
  torvo::SetField(s.own_party_name, "ドラゴン隊"_sj);
  torvo::SetField(s.party_file_name, "MINE.PFD");
  return s;
}

TEST(League, PairsWinAsAForecastOfTheSamePairingAndRoles) {
  TempFolder folder;
  torvo::GameState s = FolderOfParties(folder, {100, 70, 85});
  const std::vector<torvo::LeagueTeam> teams = torvo::LeagueTeams(s);
  ASSERT_EQ(teams.size(), 4u);  // the own party and three files
  EXPECT_TRUE(teams[0].own);
  EXPECT_EQ(teams[1].file_name, "T0.PFD");
  const torvo::LeagueTable table = torvo::PlayLeague(teams, 150, 2, 77);
  EXPECT_FALSE(table.cancelled);

  // The own party playing each file: the arena's own way to load it, then a forecast.
  torvo::ReloadOpponents(s);
  for (std::size_t b = 1; b < teams.size(); ++b) {
    torvo::GameState prepared = s;
    torvo::LoadOpponent(prepared, torvo::FindOpponent(prepared, teams[b].file_name));
    const torvo::MatchForecast f = torvo::ForecastMatches(prepared, 150, 1, 77);
    EXPECT_EQ(table.pairs[0][b].wins, f.own_wins) << b;
    EXPECT_EQ(table.pairs[0][b].bouts, f.bouts) << b;
  }
  // Every other role: the file's five as the side that plays.
  for (std::size_t a = 1; a < teams.size(); ++a)
    for (std::size_t b = 0; b < teams.size(); ++b) {
      if (a == b) continue;
      torvo::GameState prepared = s;
      torvo::SetUpPairing(prepared, teams[a], teams[b]);
      EXPECT_EQ(table.pairs[a][b].wins, torvo::ForecastMatches(prepared, 150, 1, 77).own_wins)
          << a << " playing " << b;
      EXPECT_EQ(table.pairs[a][b].matches, 150);
    }
  // The roles matter: the own party does not fare alike in both.
  int differing = 0;
  for (std::size_t b = 1; b < teams.size(); ++b)
    differing += table.pairs[0][b].wins != table.pairs[b][0].matches - table.pairs[b][0].wins;
  EXPECT_GT(differing, 0);
}

TEST(League, StrengthsRecoverAPlantedOrderAndThreadsChangeNothing) {
  TempFolder folder;
  torvo::GameState s = FolderOfParties(folder, {70, 100, 55, 85});
  std::vector<torvo::LeagueTeam> teams = torvo::LeagueTeams(s);
  teams.erase(teams.begin());  // the files only: strengths 70, 100, 55, 85
  const torvo::LeagueTable one = torvo::PlayLeague(teams, 200, 1, 9);
  const torvo::LeagueTable three = torvo::PlayLeague(teams, 200, 3, 9);
  std::vector<int> order;
  for (const torvo::TeamStanding& st : one.standings) order.push_back(st.team);
  EXPECT_EQ(order, (std::vector<int>{1, 3, 0, 2}));
  for (std::size_t i = 0; i < one.standings.size(); ++i) {
    EXPECT_EQ(one.standings[i].team, three.standings[i].team);
    EXPECT_EQ(one.standings[i].wins, three.standings[i].wins);
    EXPECT_DOUBLE_EQ(one.standings[i].strength, three.standings[i].strength);
    EXPECT_EQ(one.standings[i].rank, three.standings[i].rank);
    const auto& ci = one.standings[i].strength_interval;
    EXPECT_LT(ci[0], one.standings[i].strength);
    EXPECT_GT(ci[1], one.standings[i].strength);
  }
  EXPECT_EQ(one.standings.front().rank, 1);
  EXPECT_GT(one.standings.back().rank, 1);
  double sum = 0;
  for (const auto& st : one.standings) sum += st.strength;
  EXPECT_NEAR(sum, 0.0, 1e-9);
}

TEST(League, TeamsThatCannotBeToldApartShareTheirRank) {
  TempFolder folder;
  torvo::GameState s = FolderOfParties(folder, {80, 80, 80});
  std::vector<torvo::LeagueTeam> teams = torvo::LeagueTeams(s);
  teams.erase(teams.begin());
  const torvo::LeagueTable table = torvo::PlayLeague(teams, 200, 2, 3);
  for (const auto& st : table.standings) EXPECT_EQ(st.rank, 1);
}

TEST(League, CancelledRunKeepsWhatWasPlayed) {
  TempFolder folder;
  torvo::GameState s = FolderOfParties(folder, {80, 90});
  torvo::RunControl control;
  control.cancel = true;
  const torvo::LeagueTable table = torvo::PlayLeague(torvo::LeagueTeams(s), 100, 2, 3, &control);
  EXPECT_TRUE(table.cancelled);
  EXPECT_EQ(table.standings.size(), 3u);
}

torvo::LeagueTeam TeamOf(const TempFolder& folder, const std::string& file) {
  torvo::LeagueTeam team;
  EXPECT_TRUE(torvo::TeamFromPartyFile(file, folder.Read(file), team));
  return team;
}

TEST(Hill, ChallengersClimbTheLowestIsPushedOffAndAgesGrow) {
  TempFolder folder;
  FolderOfParties(folder, {80, 90, 70, 100, 40});
  torvo::Hill hill;
  hill.size_limit = 3;
  hill.matches_per_pair = 60;
  for (const char* file : {"T0.PFD", "T1.PFD", "T2.PFD"}) {
    const torvo::ChallengeOutcome out = torvo::ChallengeHill(hill, TeamOf(folder, file), 2, 1);
    EXPECT_TRUE(out.entered) << file;
    EXPECT_TRUE(out.pushed_off.empty());
  }
  EXPECT_EQ(hill.ages, (std::vector<std::uint32_t>{2, 1, 0}));

  // The strongest enters and pushes off the weakest (T2, 70).
  torvo::ChallengeOutcome strong = torvo::ChallengeHill(hill, TeamOf(folder, "T3.PFD"), 2, 1);
  EXPECT_TRUE(strong.entered);
  // Named as the tables name it: 70% of kStrong sums to 196, not 200, and is marked.
  EXPECT_EQ(strong.pushed_off, "隊70＊"_sj);
  ASSERT_EQ(hill.teams.size(), 3u);
  EXPECT_EQ(hill.teams[2].file_name, "T3.PFD");
  EXPECT_EQ(hill.ages, (std::vector<std::uint32_t>{3, 2, 0}));
  EXPECT_EQ(strong.table.teams.size(), 4u);

  // A weak one does not enter; the others age.
  torvo::ChallengeOutcome weak = torvo::ChallengeHill(hill, TeamOf(folder, "T4.PFD"), 2, 1);
  EXPECT_FALSE(weak.entered);
  EXPECT_EQ(weak.pushed_off, "隊40＊"_sj);
  EXPECT_EQ(hill.ages, (std::vector<std::uint32_t>{4, 3, 1}));
  EXPECT_EQ(hill.challenges, 5u);

  // A file already on the hill challenges again in place of its older version.
  torvo::ChallengeOutcome again = torvo::ChallengeHill(hill, TeamOf(folder, "T1.PFD"), 2, 1);
  EXPECT_TRUE(again.entered);
  EXPECT_EQ(hill.teams.size(), 3u);
  EXPECT_EQ(hill.teams.back().file_name, "T1.PFD");

  // The file keeps it all, byte for byte.
  ASSERT_TRUE(torvo::WriteHill(folder.dir(), hill));
  torvo::Hill read;
  ASSERT_EQ(torvo::ReadHill(folder.dir(), read), torvo::HillRead::kRead);
  EXPECT_EQ(torvo::EncodeHill(read), torvo::EncodeHill(hill));
  EXPECT_EQ(read.ages, hill.ages);
  std::string damaged = folder.Read("HILL.DAT");
  damaged[30] ^= 1;
  EXPECT_FALSE(torvo::DecodeHill(damaged));
  folder.Write("HILL.DAT", damaged);
  EXPECT_EQ(torvo::ReadHill(folder.dir(), read), torvo::HillRead::kDamaged);
  folder.Write("HILL.DAT", "");
  EXPECT_EQ(torvo::ReadHill(folder.dir(), read), torvo::HillRead::kDamaged);
}

TEST(League, SameTeamIsTheOwnPartyOrTheSameFileInAnyLetterCase) {
  torvo::LeagueTeam own, other_own, t0, t0_lower, t1, nameless;
  own.own = other_own.own = true;
  t0.file_name = "T0.PFD";
  t0_lower.file_name = "t0.pfd";
  t1.file_name = "T1.PFD";
  const struct {
    const torvo::LeagueTeam &a, &b;
    bool same;
  } rows[] = {{own, other_own, true}, {own, t0, false},      {t0, own, false},
              {t0, t0_lower, true},   {t0, t1, false},       {own, nameless, false},
              {nameless, nameless, true}};
  for (const auto& r : rows) {
    EXPECT_EQ(torvo::SameTeam(r.a, r.b), r.same) << r.a.file_name << " / " << r.b.file_name;
    EXPECT_EQ(torvo::SameTeam(r.b, r.a), r.same) << r.b.file_name << " / " << r.a.file_name;
  }
}

// The league room counts a challenge's matches for its progress before the challenge plays them:
// both tell the challenger's older self on the hill by SameTeam, so the count is what is played.
TEST(Hill, AChallengePlaysTheMatchesCountedForIt) {
  TempFolder folder;
  torvo::GameState s = FolderOfParties(folder, {80, 90, 70});
  torvo::Hill hill;
  hill.matches_per_pair = 6;
  torvo::ChallengeHill(hill, torvo::OwnTeam(s), 1, 1);
  torvo::ChallengeHill(hill, TeamOf(folder, "T0.PFD"), 1, 2);
  torvo::ChallengeHill(hill, TeamOf(folder, "T1.PFD"), 1, 3);
  ASSERT_EQ(hill.teams.size(), 3u);

  torvo::LeagueTeam t0_renamed;
  ASSERT_TRUE(torvo::TeamFromPartyFile("t0.pfd", folder.Read("T0.PFD"), t0_renamed));
  const struct {
    const char* what;
    torvo::LeagueTeam challenger;
    std::int64_t matches;
  } rows[] = {{"the own party again", torvo::OwnTeam(s), 2 * 2 * 6},
              {"T0 under another letter case", t0_renamed, 2 * 2 * 6},
              {"a newcomer", TeamOf(folder, "T2.PFD"), 2 * 3 * 6}};
  for (const auto& r : rows) {
    EXPECT_EQ(torvo::ChallengeMatches(hill, r.challenger), r.matches) << r.what;
    torvo::Hill after = hill;
    const torvo::ChallengeOutcome out = torvo::ChallengeHill(after, r.challenger, 1, 4);
    // The challenger is the last team of the table the challenge played.
    const std::size_t c = out.table.teams.size() - 1;
    std::int64_t played = 0;
    for (std::size_t m = 0; m < c; ++m)
      played += out.table.pairs[c][m].matches + out.table.pairs[m][c].matches;
    EXPECT_EQ(played, r.matches) << r.what;
  }
}

TEST(Hill, CancelledChallengeChangesNothing) {
  TempFolder folder;
  FolderOfParties(folder, {80, 90});
  torvo::Hill hill;
  hill.matches_per_pair = 20;
  torvo::ChallengeHill(hill, TeamOf(folder, "T0.PFD"), 1, 1);
  const std::string before = torvo::EncodeHill(hill);
  torvo::RunControl control;
  control.cancel = true;
  EXPECT_TRUE(torvo::ChallengeHill(hill, TeamOf(folder, "T1.PFD"), 1, 1, &control).cancelled);
  EXPECT_EQ(torvo::EncodeHill(hill), before);
}

TEST(Hill, KilledWhileWritingLeavesTheOldOrTheNewHill) {
  TempFolder folder;
  FolderOfParties(folder, {80, 90, 70});
  torvo::Hill versions[2];
  versions[0].matches_per_pair = versions[1].matches_per_pair = 10;
  torvo::ChallengeHill(versions[0], TeamOf(folder, "T0.PFD"), 1, 1);
  versions[1] = versions[0];
  torvo::ChallengeHill(versions[1], TeamOf(folder, "T1.PFD"), 1, 1);
  torvo::ChallengeHill(versions[1], TeamOf(folder, "T2.PFD"), 1, 1);
  const std::string bytes[2] = {torvo::EncodeHill(versions[0]), torvo::EncodeHill(versions[1])};
  ASSERT_TRUE(torvo::WriteHill(folder.dir(), versions[0]));
  std::mt19937 random(5);
  for (int round = 0; round < 60; ++round) {
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0)
      for (int n = 0;; ++n) torvo::WriteHill(folder.dir(), versions[n % 2]);
    ::usleep(200 + random() % 3000);
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    const std::string now = folder.Read("HILL.DAT");
    ASSERT_TRUE(now == bytes[0] || now == bytes[1]) << "torn after kill " << round;
  }
}

}  // namespace
