// torvo-cli forecast, matrix and orders: JSON shapes, agreement with simulate, the text summaries
// and the exit codes for an opponent file that is missing or damaged.
#include <gtest/gtest.h>

#include <algorithm>
#include <nlohmann/json.hpp>
#include <set>

#include "cli/cli_runner.h"
#include "cli/match_cli_support.h"
#include "files/roster_file.h"
#include "strategy/strategy.h"

using cli_test::RunCli;
using fight_cli::GameDir;
using fight_cli::U8;

namespace {

// Uses EXPECT because it returns a value. After a failed run it still tries to parse the output,
// and text that is not JSON throws, which ends the test as a failure.
nlohmann::json Json(const cli_test::Run& r) {
  EXPECT_EQ(r.exit_code, 0) << r.err;
  return nlohmann::json::parse(r.out);
}

TEST(StrategyCli, ForecastIsSimulateWithMore) {
  GameDir dir;
  dir.CopyFixture("fight_rival.PFD");
  auto one = RunCli({"--dir", dir.str(), "--seed", "9", "forecast", "fight_rival.PFD", "-n", "500",
                     "--json", "--threads", "1"});
  auto two = RunCli({"--dir", dir.str(), "--seed", "9", "forecast", "fight_rival.PFD", "-n", "500",
                     "--json", "--threads", "2"});
  auto sim = RunCli(
      {"--dir", dir.str(), "--seed", "9", "simulate", "fight_rival.PFD", "-n", "500", "--json"});
  // Holds for the raw text because the speed, which varies from run to run, is printed to the
  // error output, as the next line checks.
  EXPECT_EQ(one.out, two.out);
  EXPECT_NE(one.err.find("matches/s"), std::string::npos);
  const auto f = Json(one);
  const auto s = Json(sim);
  // These keys must agree exactly, which works because both commands get the same seed and match
  // count.
  for (const char* key : {"matches", "own_wins", "own_losses", "win_rate", "win_rate_95",
                          "mean_bouts", "bouts_won_by_position", "opponent_party", "own_party"})
    EXPECT_EQ(f[key], s[key]) << key;
  // Six entries, for 0 to 5 own warriors left standing. Every match falls into one of them, so
  // they add up to 500, and entry 0 holds the matches the own side lost.
  ASSERT_EQ(f["survivors"].size(), 6u);
  int matches = 0;
  for (const auto& n : f["survivors"]) matches += n.get<int>();
  EXPECT_EQ(matches, 500);
  EXPECT_EQ(f["survivors"][0], f["own_losses"]);
  ASSERT_EQ(f["opponent_bouts_won_by_position"].size(), 5u);
  const auto& t = f["toughest_opponent"];
  const int e = t["position"].get<int>();
  ASSERT_GE(e, 0);
  ASSERT_LT(e, 5);
  // The toughest opponent has the highest count of the five. On a tie the test accepts either
  // warrior, since it asks just that no count is higher and that the position named has that
  // count.
  for (const auto& n : f["opponent_bouts_won_by_position"])
    EXPECT_LE(n.get<int>(), t["own_warriors_beaten"].get<int>());
  EXPECT_EQ(t["own_warriors_beaten"], f["opponent_bouts_won_by_position"][e]);
  EXPECT_FALSE(t["position_name"].get<std::string>().empty());
  EXPECT_FALSE(t["name"].get<std::string>().empty());
  EXPECT_EQ(f["opponent_party"], U8(u8"魔物の群れ"));
  // The own file played by the opponent, on the same seeds: pinned, since the own side, moving
  // first on a tie, wins 33 of these matches and the file only 31.
  const auto& swapped = f["played_by_opponent"];
  EXPECT_EQ(f["own_wins"], 33);
  EXPECT_EQ(swapped["matches"], 500);
  EXPECT_EQ(swapped["own_wins"], 31);
  EXPECT_DOUBLE_EQ(swapped["win_rate"].get<double>(), 31 / 500.0);
  // The bounds are those of a Wilson score interval with z = 1.96. For 31 of 500 the centre is
  // about 0.06534 and the half width about 0.02132, which gives 0.04402 and 0.08666; the interval
  // is not centred on the rate of 0.062.
  EXPECT_NEAR(swapped["win_rate_95"][0].get<double>(), 0.044019, 1e-6);
  EXPECT_NEAR(swapped["win_rate_95"][1].get<double>(), 0.086660, 1e-6);
  // A forecast plays its matches without leaving a sheet or a log in the game folder.
  EXPECT_FALSE(dir.Exists("PT_NEWS.TXT"));
  EXPECT_FALSE(dir.Exists("ALL_LOG.TXT"));
}

TEST(StrategyCli, ForecastTextOfAChampion) {
  GameDir dir;
  dir.CopyFixture("fight_rival.PFD");
  dir.WriteChampionRoster();
  // No seed is given: the champion wins every bout whatever the random numbers, so the figures
  // below are the same in each run.
  auto r = RunCli({"--dir", dir.str(), "forecast", "fight_rival.PFD", "-n", "100"});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  EXPECT_NE(r.out.find(U8(u8"王者の隊 vs 魔物の群れ (fight_rival.PFD), 100 matches\n")),
            std::string::npos)
      << r.out;
  EXPECT_NE(r.out.find("own wins: 100  losses: 0\n"), std::string::npos) << r.out;
  // Even without a loss the lower bound stays below 100%: with z = 1.96 it is 100 / (100 + 3.84),
  // or 96.3%.
  EXPECT_NE(r.out.find("win rate: 100.0% (95% interval 96.3% to 100.0%)\n"), std::string::npos)
      << r.out;
  // One bout for each of the five opponents, all fought by the first warrior, which is also why
  // five are left standing in all 100 matches.
  EXPECT_NE(r.out.find("mean bouts per match: 5.00\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("own warriors left standing:  0: 0  1: 0  2: 0  3: 0  4: 0  5: 100\n"),
            std::string::npos)
      << r.out;
  EXPECT_NE(r.out.find(
                U8(u8"own warriors beaten by position:  先鋒 0  次鋒 0  中堅 0  副将 0  主将 0\n")),
            std::string::npos)
      << r.out;
  // Played by the other side the champion still wins every match.
  EXPECT_NE(r.out.find("played by the opponent (roles swapped, own file against their five): own "
                       "wins 100, 100.0% (95% interval 96.3% to 100.0%)\n"),
            std::string::npos)
      << r.out;
}

TEST(StrategyCli, MatrixShapeAndAChampionsRow) {
  GameDir dir;
  dir.CopyFixture("fight_rival.PFD");
  dir.WriteChampionRoster();
  const auto m = Json(RunCli({"--dir", dir.str(), "--seed", "4", "matrix", "fight_rival.PFD", "-n",
                              "50", "--json", "--threads", "2"}));
  EXPECT_EQ(m["bouts_per_pair"], 50);
  ASSERT_EQ(m["own"].size(), 5u);
  ASSERT_EQ(m["opponents"].size(), 5u);
  ASSERT_EQ(m["cells"].size(), 5u);
  // The rows are the own warriors and the columns the opponents. The rate must be the plain share
  // of wins, so 20 wins would give 0.4, and has to lie within its interval.
  for (int own = 0; own < 5; ++own) {
    ASSERT_EQ(m["cells"][own].size(), 5u);
    for (int e = 0; e < 5; ++e) {
      const auto& c = m["cells"][own][e];
      EXPECT_EQ(c["bouts"], 50);
      EXPECT_DOUBLE_EQ(c["win_rate"].get<double>(), c["own_wins"].get<int>() / 50.0);
      EXPECT_LE(c["win_rate_95"][0].get<double>(), c["win_rate"].get<double>());
      EXPECT_GE(c["win_rate_95"][1].get<double>(), c["win_rate"].get<double>());
    }
  }
  // The champion is the 先鋒 and wins every bout.
  for (int e = 0; e < 5; ++e) EXPECT_EQ(m["cells"][0][e]["own_wins"], 50);
  const auto again = Json(RunCli({"--dir", dir.str(), "--seed", "4", "matrix", "fight_rival.PFD",
                                  "-n", "50", "--json", "--threads", "1"}));
  // The first run used two threads and this one a single thread; with the same seed the cells must
  // not differ.
  EXPECT_EQ(again, m);

  auto text = RunCli({"--dir", dir.str(), "--seed", "4", "matrix", "fight_rival.PFD", "-n", "50"});
  ASSERT_EQ(text.exit_code, 0) << text.err;
  EXPECT_NE(text.out.find(U8(u8"先鋒   100.0%  100.0%  100.0%  100.0%  100.0%")), std::string::npos)
      << text.out;
}

TEST(StrategyCli, OrdersAllInJsonBestFiveInText) {
  GameDir dir;
  dir.CopyFixture("fight_rival.PFD");
  const auto o = Json(RunCli(
      {"--dir", dir.str(), "--seed", "3", "orders", "fight_rival.PFD", "-n", "30", "--json"}));
  EXPECT_EQ(o["matches_per_order"], 30);
  // Five warriors can be lined up in 5 * 4 * 3 * 2 * 1 = 120 ways, and the JSON lists them all,
  // not just the best.
  ASSERT_EQ(o["orders"].size(), 120u);
  std::set<std::vector<int>> lineups;
  for (std::size_t k = 0; k < 120; ++k) {
    const auto& order = o["orders"][k];
    EXPECT_EQ(order["rank"], k + 1);
    EXPECT_EQ(order["matches"], 30);
    EXPECT_EQ(order["names"].size(), 5u);
    auto lineup = order["lineup"].get<std::vector<int>>();
    // Stored before the sort below, which turns every lineup into 0 to 4: sorted first, the set
    // would end up with one entry instead of 120.
    lineups.insert(lineup);
    std::sort(lineup.begin(), lineup.end());
    EXPECT_EQ(lineup, (std::vector<int>{0, 1, 2, 3, 4}));
    if (k > 0) {
      // Ranks run from most wins to fewest. Equal wins are allowed, as orders may tie.
      EXPECT_LE(order["own_wins"], o["orders"][k - 1]["own_wins"]);
    }
  }
  EXPECT_EQ(lineups.size(), 120u);
  const int current = o["current_rank"].get<int>();
  ASSERT_GE(current, 1);
  // Ranks start at 1 and the array at 0, hence the minus one. The current order is the untouched
  // lineup of the default roster.
  EXPECT_EQ(o["orders"][current - 1]["lineup"], nlohmann::json({0, 1, 2, 3, 4}));
  // The current order's matches are the forecast's.
  const auto f = Json(RunCli(
      {"--dir", dir.str(), "--seed", "3", "forecast", "fight_rival.PFD", "-n", "30", "--json"}));
  // Needs the forecast above to use the same seed and match count as the orders run, 3 and 30.
  EXPECT_EQ(o["orders"][current - 1]["own_wins"], f["own_wins"]);
  EXPECT_EQ(o["orders"][current - 1]["mean_bouts"], f["mean_bouts"]);

  // The default roster is five warriors of the same data: all 120 orders are one, measured
  // again on fresh matches, the very matches of a forecast from the derived seed.
  ASSERT_EQ(o["rechecked"].size(), 1u);
  const auto& best = o["rechecked"][0];
  EXPECT_EQ(best["rank"], 1);
  EXPECT_EQ(best["ranked"], 1);
  EXPECT_EQ(best["matches"], 30);
  // The best order is the one others are measured against, so it carries no mark itself.
  EXPECT_EQ(best["no_clear_difference"], false);
  const auto fresh =
      Json(RunCli({"--dir", dir.str(), "--seed", std::to_string(torvo::RecheckSeed(3)), "forecast",
                   "fight_rival.PFD", "-n", "30", "--json"}));
  EXPECT_EQ(best["own_wins"], fresh["own_wins"]);
  EXPECT_EQ(best["mean_bouts"], fresh["mean_bouts"]);

  auto text = RunCli({"--dir", dir.str(), "--seed", "3", "orders", "fight_rival.PFD", "-n", "30"});
  ASSERT_EQ(text.exit_code, 0) << text.err;
  EXPECT_NE(text.out.find("best orders, measured again on 30 fresh matches each:\n1. "),
            std::string::npos)
      << text.out;
  EXPECT_EQ(text.out.find("\n2. "), std::string::npos) << text.out;
  // The integer division gives the whole part of the percentage, and the search stops there: 7
  // wins give 700 / 30 = 23, which is found in "23.3%". The best order's wins can be used because
  // here the current order is the same as the best.
  EXPECT_NE(text.out.find("current order: rank " + std::to_string(current) +
                          " of 120, on the same fresh matches " +
                          std::to_string(best["own_wins"].get<int>() * 100 / 30)),
            std::string::npos)
      << text.out;

  // Five different warriors: five orders measured again, the first unmarked.
  torvo::GameState roster;
  torvo::InitGameState(roster);
  // Every warrior gets different values, from 40, 30, 40, 30, 30, 30 for the first to 52, 30, 36,
  // 30, 26, 30 for the last, so orders no longer fold into one as they did with the default
  // roster.
  for (int i = 0; i < 5; ++i) roster.slots[i].ability = {40 + 3 * i, 30, 40 - i, 30, 30 - i, 30, 0};
  dir.Write(torvo::kRosterFileName, torvo::RosterBytes(roster));
  const auto five = Json(RunCli(
      {"--dir", dir.str(), "--seed", "3", "orders", "fight_rival.PFD", "-n", "30", "--json"}));
  ASSERT_EQ(five["rechecked"].size(), 5u);
  EXPECT_EQ(five["rechecked"][0]["no_clear_difference"], false);
  for (std::size_t k = 1; k < 5; ++k) {
    const auto& c = five["rechecked"][k];
    // In the ranking's order, not sorted again by the fresh matches.
    EXPECT_GT(c["ranked"], five["rechecked"][k - 1]["ranked"]);
    const double lo = c["difference_95"][0].get<double>(), hi = c["difference_95"][1].get<double>();
    // The mark is set exactly when the interval of the difference holds zero: -0.1 to 0.3 is
    // marked, 0.02 to 0.4 is not.
    EXPECT_EQ(c["no_clear_difference"], lo <= 0 && hi >= 0) << k;
    // The difference is taken from the first order, so fewer wins give a negative value: 12 wins
    // against 15 are -3 / 30 = -0.1.
    EXPECT_DOUBLE_EQ(
        c["difference"].get<double>(),
        (c["own_wins"].get<int>() - five["rechecked"][0]["own_wins"].get<int>()) / 30.0);
  }
  auto five_text =
      RunCli({"--dir", dir.str(), "--seed", "3", "orders", "fight_rival.PFD", "-n", "30"});
  EXPECT_NE(five_text.out.find("\n5. "), std::string::npos) << five_text.out;
  EXPECT_EQ(five_text.out.find("\n6. "), std::string::npos) << five_text.out;
  EXPECT_NE(five_text.out.find(" of 120)\n"), std::string::npos) << five_text.out;
}

TEST(StrategyCli, MissingOrDamagedOpponentFails) {
  GameDir dir;
  dir.CopyFixture("fight_rival.PFD");
  std::string damaged = dir.Read("fight_rival.PFD");
  // Flips one bit in the middle and keeps the size, so the checksum is what has to give the damage
  // away.
  damaged[damaged.size() / 2] ^= 0x40;
  dir.Write("damaged.PFD", damaged);
  for (const char* command : {"forecast", "matrix", "orders"}) {
    for (const char* file : {"nowhere.PFD", "damaged.PFD"}) {
      SCOPED_TRACE(std::string(command) + " " + file);
      auto r = RunCli({"--dir", dir.str(), command, file, "-n", "10", "--json"});
      EXPECT_EQ(r.exit_code, 1);
      // Nothing goes to standard output, even with --json, so a program reading it never gets half
      // a document. A missing and a damaged file give the same message.
      EXPECT_TRUE(r.out.empty()) << r.out;
      EXPECT_EQ(r.err, std::string("torvo-cli: ") + file +
                           " is not a party file of the game folder that reads with a good "
                           "checksum\n");
    }
  }
  // The opponent file is good here, so the refusal comes from the match count of 0.
  auto zero = RunCli({"--dir", dir.str(), "orders", "fight_rival.PFD", "-n", "0"});
  EXPECT_NE(zero.exit_code, 0);
}

}  // namespace
