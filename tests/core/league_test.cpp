// The league and the hill: pair results as a forecast gives them, strengths that recover a planted
// order, the same table on any number of threads, and a hill that newcomers climb.
#include "league/league.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <random>

#include "arena/match_simulation.h"
#include "arena/opponent_list.h"
#include "core/bout_test_support.h"
#include "core/test_support.h"
#include "files/party_file.h"
#include "league/hill.h"
#include "state/sjis_literal.h"
#include "stats/intervals.h"
#include "strategy/strategy.h"

using torvo::operator""_sj;
using torvo_test::kDefaultAbilities;
using torvo_test::TempFolder;

namespace {

// Abilities scaled to pct percent: the same party made weaker step by step.
std::array<int, 6> Scaled(std::array<int, 6> a, int pct) {
  // Multiplying first keeps the integer division from giving 0: 60 * 85 / 100 is 51, while 85 /
  // 100 alone would be 0.
  for (int& v : a) v = v * pct / 100;
  return a;
}

constexpr std::array<int, 6> kStrong = {60, 40, 60, 40, 40, 40};

// A game folder with party files of the given strengths (percent of kStrong), named T0.PFD, ...
torvo::GameState FolderOfParties(const TempFolder& folder, std::vector<int> strengths) {
  // The party name carries the strength and the file name the index, so a test can tell who is who
  // by either: with {80, 90, 70} the third file is T2.PFD and its party 隊70.
  for (std::size_t t = 0; t < strengths.size(); ++t)
    torvo_test::WriteParty(folder.dir(), "T" + std::to_string(t) + ".PFD",
                           "隊"_sj + std::to_string(strengths[t]), {Scaled(kStrong, strengths[t])},
                           static_cast<std::uint32_t>(40 + t));
  torvo::GameState s = torvo_test::StateIn(folder, 5);
  torvo::SetField(s.own_party_name, "ドラゴン隊"_sj);
  torvo::SetField(s.party_file_name, "MINE.PFD");
  return s;
}

// Each pairs[a][b] counts the wins of a as the playing side against b. It must equal a forecast
// with the same 150 matches and the same seed, 77, although the league ran on two threads.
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
    // A fresh copy for each pairing keeps whatever one opponent's loading leaves in the state out
    // of the next forecast.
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
  // Both figures are about the own party: its wins as the playing side, and the matches file b did
  // not win when the roles were swapped. If the file won 60 of 150, the second figure is 90.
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
  // The seed is the same as above, so only the number of threads differs.
  const torvo::LeagueTable three = torvo::PlayLeague(teams, 200, 3, 9);
  std::vector<int> order;
  for (const torvo::TeamStanding& st : one.standings) order.push_back(st.team);
  // With the own party erased, index i stands for Ti.PFD, so 1, 3, 0, 2 means strengths 100, 85,
  // 70, 55.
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
  // Ranks can be shared, so the last team only has to fall behind the first, not to be ranked
  // fourth.
  EXPECT_GT(one.standings.back().rank, 1);
  double sum = 0;
  for (const auto& st : one.standings) sum += st.strength;
  // Strengths are relative and centred on zero; the margin allows for rounding in the sum.
  EXPECT_NEAR(sum, 0.0, 1e-9);
}

TEST(League, TeamsThatCannotBeToldApartShareTheirRank) {
  TempFolder folder;
  torvo::GameState s = FolderOfParties(folder, {80, 80, 80});
  std::vector<torvo::LeagueTeam> teams = torvo::LeagueTeams(s);
  teams.erase(teams.begin());
  const torvo::LeagueTable table = torvo::PlayLeague(teams, 200, 2, 3);
  // Equal abilities need not give equal win counts, so the strengths may still differ a little;
  // the shared rank is what must hold.
  for (const auto& st : table.standings) EXPECT_EQ(st.rank, 1);
}

TEST(League, CancelledRunKeepsWhatWasPlayed) {
  TempFolder folder;
  torvo::GameState s = FolderOfParties(folder, {80, 90});
  torvo::RunControl control;
  // Set before the run starts, yet the table must still hold a standing for the own party and both
  // files.
  control.cancel = true;
  const torvo::LeagueTable table = torvo::PlayLeague(torvo::LeagueTeams(s), 100, 2, 3, &control);
  EXPECT_TRUE(table.cancelled);
  EXPECT_EQ(table.standings.size(), 3u);
}

torvo::LeagueTeam TeamOf(const TempFolder& folder, const std::string& file) {
  torvo::LeagueTeam team;
  // EXPECT and not ASSERT, because ASSERT returns without a value and so does not compile in a
  // function that returns one.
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
  // Named as the tables name it, with its file: 70% of kStrong sums to 196, not 200, and is
  // marked.
  EXPECT_EQ(strong.pushed_off, "隊70＊ (T2.PFD)"_sj);
  ASSERT_EQ(hill.teams.size(), 3u);
  EXPECT_EQ(hill.teams[2].file_name, "T3.PFD");
  EXPECT_EQ(hill.ages, (std::vector<std::uint32_t>{3, 2, 0}));
  EXPECT_EQ(strong.table.teams.size(), 4u);

  // A weak one does not enter; the others age.
  torvo::ChallengeOutcome weak = torvo::ChallengeHill(hill, TeamOf(folder, "T4.PFD"), 2, 1);
  EXPECT_FALSE(weak.entered);
  EXPECT_EQ(weak.pushed_off, "隊40＊ (T4.PFD)"_sj);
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

// Challenging again with a team that is on the hill unchanged would start its age anew, so the
// hill tells it apart from a changed file, another file of the same party and the own party.
TEST(Hill, UnchangedOnHillIsTheSameFilePlayingAlike) {
  TempFolder folder;
  torvo::GameState s = FolderOfParties(folder, {80, 90});
  torvo_test::WriteParty(folder.dir(), "COPY.PFD", "隊80"_sj, {Scaled(kStrong, 80)}, 40);
  torvo::Hill hill;
  hill.matches_per_pair = 4;
  for (const char* file : {"T0.PFD", "T1.PFD"})
    torvo::ChallengeHill(hill, TeamOf(folder, file), 2, 1);
  torvo::ChallengeHill(hill, torvo::OwnTeam(s), 2, 1);
  ASSERT_EQ(hill.teams.size(), 3u);

  torvo::GameState changed = s;
  changed.slots[changed.lineup[0]].ability.at += 1;
  changed.slots[changed.lineup[0]].ability.df -= 1;
  // The same file read again (its generator words are its own; only what plays counts).
  torvo_test::WriteParty(folder.dir(), "T1B.PFD", "隊90"_sj, {Scaled(kStrong, 90)}, 99);
  torvo::LeagueTeam t1_rescrambled = TeamOf(folder, "T1B.PFD");
  t1_rescrambled.file_name = "t1.pfd";
  torvo_test::WriteParty(folder.dir(), "T1C.PFD", "隊90"_sj, {Scaled(kStrong, 95)}, 41);
  torvo::LeagueTeam t1_changed = TeamOf(folder, "T1C.PFD");
  t1_changed.file_name = "T1.PFD";
  const struct {
    const char* what;
    torvo::LeagueTeam team;
    int on_hill;
  } rows[] = {{"the same file", TeamOf(folder, "T0.PFD"), 0},
              {"the same file scrambled anew, in other letter case", t1_rescrambled, 1},
              {"the same file with other abilities", t1_changed, -1},
              {"another file of the same party", TeamOf(folder, "COPY.PFD"), -1},
              {"the own party as it was", torvo::OwnTeam(s), 2},
              {"the own party after a change", torvo::OwnTeam(changed), -1}};
  for (const auto& r : rows) EXPECT_EQ(torvo::UnchangedOnHill(hill, r.team), r.on_hill) << r.what;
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
  } rows[] = {{own, other_own, true},    {own, t0, false}, {t0, own, false},
              {t0, t0_lower, true},      {t0, t1, false},  {own, nameless, false},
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
  // One whole version must be there before the first kill, as a child may die before it finishes a
  // write.
  ASSERT_TRUE(torvo::WriteHill(folder.dir(), versions[0]));
  // The seed fixes the waits, 200 to 3199 microseconds, but where in a write the kill lands still
  // varies from run to run.
  std::mt19937 random(5);
  for (int round = 0; round < 60; ++round) {
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // The child writes the two versions in turn until SIGKILL ends it; that signal cannot be
    // caught, so no clean-up runs.
    if (child == 0)
      for (int n = 0;; ++n) torvo::WriteHill(folder.dir(), versions[n % 2]);
    ::usleep(200 + random() % 3000);
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    // The child has been waited for by now, so it cannot write while the file is read.
    const std::string now = folder.Read("HILL.DAT");
    ASSERT_TRUE(now == bytes[0] || now == bytes[1]) << "torn after kill " << round;
  }
}

// A table of hand-made results: pairs[a][b] = {matches, wins of a playing b's file}.
torvo::LeagueTable FittedTable(const std::vector<std::vector<std::array<int, 2>>>& results) {
  torvo::LeagueTable table;
  const std::size_t n = results.size();
  table.teams.resize(n);
  table.pairs.assign(n, std::vector<torvo::PairResult>(n));
  for (std::size_t a = 0; a < n; ++a)
    for (std::size_t b = 0; b < n; ++b) {
      table.pairs[a][b].matches = results[a][b][0];
      table.pairs[a][b].wins = results[a][b][1];
    }
  torvo::FitStandings(table);
  return table;
}

const torvo::TeamStanding& StandingOf(const torvo::LeagueTable& table, int team) {
  for (const torvo::TeamStanding& st : table.standings)
    if (st.team == team) return st;
  ADD_FAILURE() << "no standing for team " << team;
  return table.standings.front();
}

// Each team's wins and losses over both roles, and its record in each role: a file's wins are
// the matches the side that plays it lost.
TEST(League, StandingsCountEachRoleForTheRightTeam) {
  const torvo::LeagueTable table = FittedTable(
      {{{0, 0}, {10, 7}, {10, 6}}, {{10, 4}, {0, 0}, {10, 5}}, {{10, 2}, {10, 3}, {0, 0}}});
  const struct {
    int team;
    std::int64_t wins, losses, wins_playing, matches_playing, wins_as_file, matches_as_file;
  } rows[] = {
      {0, 27, 13, 13, 20, 14, 20},
      {1, 19, 21, 9, 20, 10, 20},
      {2, 14, 26, 5, 20, 9, 20},
  };
  for (const auto& r : rows) {
    const torvo::TeamStanding& st = StandingOf(table, r.team);
    EXPECT_EQ(st.wins, r.wins) << r.team;
    EXPECT_EQ(st.losses, r.losses) << r.team;
    EXPECT_EQ(st.wins_playing, r.wins_playing) << r.team;
    EXPECT_EQ(st.matches_playing, r.matches_playing) << r.team;
    EXPECT_EQ(st.wins_as_file, r.wins_as_file) << r.team;
    EXPECT_EQ(st.matches_as_file, r.matches_as_file) << r.team;
  }
}

// A team that won every match in both roles: the half win and half loss added to every pair
// keep its strength finite, and it stands above the rest with a finite interval.
TEST(League, ASweepKeepsAFiniteStrengthAboveTheRest) {
  const torvo::LeagueTable table = FittedTable(
      {{{0, 0}, {20, 20}, {20, 20}}, {{20, 0}, {0, 0}, {20, 12}}, {{20, 0}, {20, 9}, {0, 0}}});
  ASSERT_EQ(table.standings.front().team, 0);
  const torvo::TeamStanding& sweep = table.standings.front();
  EXPECT_TRUE(std::isfinite(sweep.strength));
  EXPECT_TRUE(std::isfinite(sweep.strength_interval[0]));
  EXPECT_TRUE(std::isfinite(sweep.strength_interval[1]));
  EXPECT_LT(sweep.strength_interval[0], sweep.strength);
  for (std::size_t i = 1; i < table.standings.size(); ++i)
    EXPECT_GT(sweep.strength, table.standings[i].strength + 1.0) << i;
  EXPECT_EQ(sweep.rank, 1);
}

// Two teams, each pair once per role: with the added half win and half loss the fit is exact,
// logit(7.5/10) and logit(3.5/10), and the variance of each centred strength is
// (1/v0 + 1/v1) / 16 with v = m p (1 - p); the interval spans 2 x 1.959964 standard errors.
TEST(League, StrengthIntervalOfKnownCountsIsNinetyFivePercent) {
  const torvo::LeagueTable table = FittedTable({{{0, 0}, {9, 7}}, {{9, 3}, {0, 0}}});
  const torvo::TeamStanding& first = StandingOf(table, 0);
  const torvo::TeamStanding& second = StandingOf(table, 1);
  EXPECT_NEAR(first.strength, 0.4294129, 1e-6);
  EXPECT_NEAR(second.strength, -0.4294129, 1e-6);
  for (const torvo::TeamStanding* st : {&first, &second}) {
    EXPECT_NEAR(st->strength_interval[1] - st->strength_interval[0], 0.9666089, 1e-6) << st->team;
    EXPECT_NEAR((st->strength_interval[0] + st->strength_interval[1]) / 2, st->strength, 1e-9);
  }
  EXPECT_NEAR(table.role_advantage, 0.2397865, 1e-6);
  EXPECT_NEAR(table.role_advantage_interval[1] - table.role_advantage_interval[0], 1.9332179, 1e-6);
}

// The own party stands for its own party file: that file, in whatever letter case it lies in the
// folder, is no second team.
TEST(League, TheOwnPartyFileIsCountedOnce) {
  for (const char* on_disk : {"MINE.PFD", "mine.pfd"}) {
    TempFolder folder;
    torvo::GameState s = FolderOfParties(folder, {100, 70});
    folder.Write(on_disk, torvo::PartyFileBytes(s));
    ASSERT_TRUE(folder.Exists(on_disk));
    const std::vector<torvo::LeagueTeam> teams = torvo::LeagueTeams(s);
    ASSERT_EQ(teams.size(), 3u) << on_disk;
    EXPECT_TRUE(teams[0].own);
    EXPECT_EQ(teams[1].file_name, "T0.PFD");
    EXPECT_EQ(teams[2].file_name, "T1.PFD");
  }
}

// A rate never tried is the whole range: no 0 / 0, no sure 0. One trial already narrows it.
TEST(League, WinRateIntervalsOverNoMatchesAreTheWholeRange) {
  const std::array<double, 2> whole{0.0, 1.0};
  EXPECT_EQ(torvo::WilsonInterval(0, 0), whole);
  EXPECT_EQ(torvo::WilsonInterval(0, -1), whole);
  const std::array<double, 2> one_win = torvo::WilsonInterval(1, 1);
  EXPECT_NEAR(one_win[0], 0.206549, 1e-6);
  EXPECT_EQ(one_win[1], 1.0);
  const std::array<double, 2> one_loss = torvo::WilsonInterval(0, 1);
  EXPECT_EQ(one_loss[0], 0.0);
  EXPECT_NEAR(one_loss[1], 0.793451, 1e-6);

  const torvo::PairResult pair;
  EXPECT_EQ(pair.win_rate(), 0.0);
  EXPECT_EQ(pair.interval(), whole);
  const torvo::TeamStanding standing;
  EXPECT_EQ(standing.win_rate(), 0.0);
  EXPECT_EQ(standing.interval(), whole);
  // A league cancelled before its first match: every team's interval is the whole range.
  const torvo::LeagueTable none = FittedTable({{{0, 0}, {0, 0}}, {{0, 0}, {0, 0}}});
  for (const torvo::TeamStanding& st : none.standings) EXPECT_EQ(st.interval(), whole);
}

// The largest hill the file holds: 50 teams with the longest names and party files, every pair
// at the most matches; it reads back byte for byte, and one past any limit is refused.
TEST(Hill, TheLargestHillReadsBackAndOnePastItsLimitsIsRefused) {
  TempFolder folder;
  torvo_test::WriteParty(folder.dir(), "BIG.PFD", "大きな隊"_sj, {kDefaultAbilities});
  std::string party = folder.Read("BIG.PFD");
  ASSERT_EQ(party.size(), 1564u);  // details for all five
  party += '\x01';
  party.resize(torvo::kMaxPartyFileBytes, '\0');  // and an attachment trailer
  auto hill_of = [&](int teams, int size_limit, int matches) {
    torvo::Hill hill;
    hill.size_limit = size_limit;
    hill.matches_per_pair = matches;
    hill.challenges = 70;
    for (int t = 0; t < teams; ++t) {
      char stem[16];
      std::snprintf(stem, sizeof stem, "%03d", t);
      torvo::LeagueTeam team;
      EXPECT_TRUE(torvo::TeamFromPartyFile(stem + std::string(248, 'N') + ".PFD", party, team));
      hill.teams.push_back(std::move(team));
      hill.ages.push_back(static_cast<std::uint32_t>(t));
    }
    hill.results.assign(static_cast<std::size_t>(teams),
                        std::vector<torvo::PairResult>(static_cast<std::size_t>(teams)));
    for (int a = 0; a < teams; ++a)
      for (int b = 0; b < teams; ++b)
        if (a != b)
          hill.results[a][b] = {matches, matches / 3, 9 * static_cast<std::int64_t>(matches)};
    return hill;
  };
  const std::string largest = torvo::EncodeHill(hill_of(50, 50, 100000));
  EXPECT_EQ(largest.size(), 26u + 50 * (1 + 1 + 255 + 2 + 1580 + 4) + 50 * 50 * 12);
  const std::optional<torvo::Hill> decoded = torvo::DecodeHill(largest);
  ASSERT_TRUE(decoded);
  EXPECT_EQ(torvo::EncodeHill(*decoded), largest);
  folder.Write("HILL.DAT", largest);
  torvo::Hill read;
  ASSERT_EQ(torvo::ReadHill(folder.dir(), read), torvo::HillRead::kRead);
  EXPECT_EQ(torvo::EncodeHill(read), largest);

  const struct {
    const char* what;
    int teams, size_limit, matches;
  } past[] = {
      {"51 teams on a hill of 50", 51, 50, 100},
      {"a hill of 51", 50, 51, 100},
      {"100,001 matches a pair", 2, 50, 100001},
  };
  for (const auto& r : past)
    EXPECT_FALSE(torvo::DecodeHill(torvo::EncodeHill(hill_of(r.teams, r.size_limit, r.matches))))
        << r.what;
  EXPECT_TRUE(torvo::DecodeHill(torvo::EncodeHill(hill_of(2, 50, 100000))));
}

// A challenger meets every team of the hill once in each role, matches_per_pair matches each
// time; the results among the teams already there stay as they were.
TEST(Hill, AChallengerPlaysEveryTeamInBothRoles) {
  TempFolder folder;
  FolderOfParties(folder, {80, 90, 70, 100});
  torvo::Hill hill;
  hill.matches_per_pair = 12;
  for (const char* file : {"T0.PFD", "T1.PFD", "T2.PFD"})
    torvo::ChallengeHill(hill, TeamOf(folder, file), 2, 1);
  const std::vector<std::vector<torvo::PairResult>> before = hill.results;
  torvo::RunControl control;
  const torvo::ChallengeOutcome out =
      torvo::ChallengeHill(hill, TeamOf(folder, "T3.PFD"), 2, 1, &control);
  ASSERT_TRUE(out.entered);
  EXPECT_EQ(control.done.load(), 2 * 3 * 12);
  ASSERT_EQ(hill.teams.size(), 4u);
  for (std::size_t m = 0; m < 3; ++m) {
    EXPECT_EQ(hill.results[3][m].matches, 12) << m;
    EXPECT_EQ(hill.results[m][3].matches, 12) << m;
    for (std::size_t o = 0; o < 3; ++o) {
      EXPECT_EQ(hill.results[m][o].matches, before[m][o].matches) << m << " " << o;
      EXPECT_EQ(hill.results[m][o].wins, before[m][o].wins) << m << " " << o;
    }
  }
  const torvo::TeamStanding& newcomer = StandingOf(out.table, 3);
  EXPECT_EQ(newcomer.matches_playing, 36);
  EXPECT_EQ(newcomer.matches_as_file, 36);
}

// Ties at the bottom of a full hill. A copy of a party under another name scores exactly as the
// party does (the same warriors on the same seeds). A newcomer tied with the lowest stays off:
// the team that entered at the last challenge keeps its place. Of teams already there tied at
// the bottom, the youngest goes.
TEST(Hill, TiesAtTheBottomKeepTheTeamAlreadyThereAndPushOffTheYoungest) {
  TempFolder folder;
  FolderOfParties(folder, {100, 40, 90});
  folder.Write("T1COPY.PFD", folder.Read("T1.PFD"));
  auto files = [](const torvo::Hill& hill) {
    std::vector<std::string> names;
    for (const torvo::LeagueTeam& t : hill.teams) names.push_back(t.file_name);
    return names;
  };
  auto tied = [](const torvo::ChallengeOutcome& out, int a, int b) {
    return StandingOf(out.table, a).win_rate() == StandingOf(out.table, b).win_rate();
  };
  {
    torvo::Hill hill;
    hill.size_limit = 2;
    hill.matches_per_pair = 20;
    torvo::ChallengeHill(hill, TeamOf(folder, "T0.PFD"), 2, 1);
    torvo::ChallengeHill(hill, TeamOf(folder, "T1.PFD"), 2, 1);
    ASSERT_EQ(hill.ages, (std::vector<std::uint32_t>{1, 0}));
    const torvo::ChallengeOutcome out =
        torvo::ChallengeHill(hill, TeamOf(folder, "T1COPY.PFD"), 2, 1);
    ASSERT_TRUE(tied(out, 1, 2));
    ASSERT_LT(StandingOf(out.table, 1).win_rate(), StandingOf(out.table, 0).win_rate());
    EXPECT_FALSE(out.entered);
    EXPECT_EQ(files(hill), (std::vector<std::string>{"T0.PFD", "T1.PFD"}));
    EXPECT_EQ(hill.ages, (std::vector<std::uint32_t>{2, 1}));
  }
  {
    torvo::Hill hill;
    hill.size_limit = 3;
    hill.matches_per_pair = 20;
    for (const char* file : {"T0.PFD", "T1.PFD", "T1COPY.PFD"})
      torvo::ChallengeHill(hill, TeamOf(folder, file), 2, 1);
    ASSERT_EQ(hill.ages, (std::vector<std::uint32_t>{2, 1, 0}));
    const torvo::ChallengeOutcome out = torvo::ChallengeHill(hill, TeamOf(folder, "T2.PFD"), 2, 1);
    ASSERT_TRUE(tied(out, 1, 2));
    for (int above : {0, 3})
      ASSERT_LT(StandingOf(out.table, 1).win_rate(), StandingOf(out.table, above).win_rate());
    EXPECT_TRUE(out.entered);
    EXPECT_EQ(files(hill), (std::vector<std::string>{"T0.PFD", "T1.PFD", "T2.PFD"}));
    EXPECT_EQ(hill.ages, (std::vector<std::uint32_t>{3, 2, 0}));
  }
}

}  // namespace
