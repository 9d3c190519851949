// torvo-cli simulate: reproducible results, no files, the text summary.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "cli/cli_runner.h"
#include "cli/match_cli_support.h"

using cli_test::RunCli;
using fight_cli::GameDir;
using fight_cli::U8;

namespace {

TEST(SimulateCli, ReproducibleResultsWhateverTheThreads) {
  GameDir dir;
  dir.CopyFixture("fight_rival.PFD");
  auto one = RunCli({"--dir", dir.str(), "--seed", "9", "simulate", "fight_rival.PFD", "-n", "500",
                     "--json", "--threads", "1"});
  // Only the thread count differs from the first run, so equal output shows that the seed alone
  // decides the results.
  auto two = RunCli({"--dir", dir.str(), "--seed", "9", "simulate", "fight_rival.PFD", "-n", "500",
                     "--json", "--threads", "2"});
  ASSERT_EQ(one.exit_code, 0) << one.err;
  ASSERT_EQ(two.exit_code, 0) << two.err;
  EXPECT_EQ(one.out, two.out);
  // The speed changes from run to run, so it belongs on the error stream; on standard output it
  // would break the comparison above.
  EXPECT_NE(two.err.find("matches/s"), std::string::npos);
  auto j = nlohmann::json::parse(one.out);
  EXPECT_EQ(j["matches"], 500);
  // There are no draws: each match counts as either a win or a loss.
  EXPECT_EQ(j["own_wins"].get<int>() + j["own_losses"].get<int>(), 500);
  // A match ends when one side has lost five warriors. The other side can have lost at most four
  // by then, so it takes between 5 and 9 bouts.
  EXPECT_GE(j["mean_bouts"].get<double>(), 5.0);
  EXPECT_LE(j["mean_bouts"].get<double>(), 9.0);
  EXPECT_LE(j["win_rate_95"][0].get<double>(), j["win_rate"].get<double>());
  EXPECT_GE(j["win_rate_95"][1].get<double>(), j["win_rate"].get<double>());
  ASSERT_EQ(j["bouts_won_by_position"].size(), 5u);
  int won = 0;
  for (const auto& w : j["bouts_won_by_position"]) won += w.get<int>();
  // Every own win beat five opponents; a loss beat at most four.
  const int wins = j["own_wins"].get<int>();
  // With 100 wins, for example, the total lies between 500 and 500 + 4 * 400 = 2100.
  EXPECT_GE(won, 5 * wins);
  EXPECT_LE(won, 5 * wins + 4 * (500 - wins));
  EXPECT_EQ(j["opponent_party"], U8(u8"魔物の群れ"));
  EXPECT_FALSE(dir.Exists("PT_NEWS.TXT"));
  EXPECT_FALSE(dir.Exists("ALL_LOG.TXT"));
}

TEST(SimulateCli, ChampionWinsEveryMatchAndTextSummary) {
  GameDir dir;
  dir.CopyFixture("fight_rival.PFD");
  dir.WriteChampionRoster();
  // No seed is passed, so the result must hold whatever the chances of the bouts are.
  auto r = RunCli({"--dir", dir.str(), "simulate", "fight_rival.PFD", "-n", "200"});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  EXPECT_NE(r.out.find("own wins: 200  losses: 0"), std::string::npos) << r.out;
  // Exactly 5.00 means that no own warrior lost a bout in any of the 200 matches.
  EXPECT_NE(r.out.find("mean bouts per match: 5.00"), std::string::npos) << r.out;
}

}  // namespace
