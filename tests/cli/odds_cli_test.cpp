// torvo-cli odds: the damage odds of two warriors, as JSON and as a table.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "cli/cli_runner.h"
#include "cli/match_cli_support.h"
#include "files/roster_file.h"
#include "state/sjis_literal.h"

using torvo::operator""_sj;

using cli_test::RunCli;
using fight_cli::GameDir;
using fight_cli::U8;

namespace {

// Warriors 0 and 1 as the defaults (戦士), 3 a 黒魔導師, 4 a 魔導騎士, and 5 with 18 magic points
// and 30 intelligence: the war god (15) leaves it 3, enough for a level 1 spell only.
std::string RosterBytes() {
  torvo::GameState s;
  torvo::InitGameState(s);
  torvo::SetField(s.slots[0].name, "剣士"_sj);
  // In this and the next two slots the six abilities again total 200, and the sixth is the magic
  // points; for slot 5 that is 40+30+42+30+40+18.
  s.slots[3].ability = {20, 20, 40, 40, 40, 40, 0};
  s.slots[4].ability = {45, 35, 20, 40, 20, 40, 0};
  s.slots[5].ability = {40, 30, 42, 30, 40, 18, 0};
  return torvo::RosterBytes(s);
}

// Finds a row by its four keys and returns a reference into the caller's JSON, which must
// therefore outlive it. A missing row is recorded as a failure and yields a null value; looking up
// a key in that throws, so the test stops there and does not compare nonsense.
const nlohmann::json& Row(const nlohmann::json& rows, const char* action, int level, int power,
                          bool counter) {
  for (const auto& r : rows)
    if (r["action"] == action && r["level"] == level && r["power"] == power &&
        r["counter"] == counter)
      return r;
  // Static, so that the returned reference stays valid after the call.
  static const nlohmann::json none;
  ADD_FAILURE() << "no row " << action << " " << level << " " << power << " " << counter;
  return none;
}

TEST(OddsCli, JsonHoldsTheExactDistributions) {
  GameDir dir;
  dir.Write("FDATA.DAT", RosterBytes());
  // -k 3 sets how many actions the knock-out chances cover, hence the three knock_out entries
  // further down.
  auto r = RunCli({"--dir", dir.str(), "odds", "0", "1", "--json", "-k", "3"});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  auto j = nlohmann::json::parse(r.out);
  EXPECT_EQ(j["a"]["slot"], "0");
  EXPECT_EQ(j["a"]["name"], U8(u8"剣士"));
  EXPECT_EQ(j["b"]["slot"], "1");
  EXPECT_EQ(j["actions"], 3);
  ASSERT_EQ(j["a_on_b"].size(), 10u);
  ASSERT_EQ(j["b_on_a"].size(), 10u);

  // A power 1 strike with at 40 on df 30: (25 + Next(12)) / 4.
  const auto& strike = Row(j["a_on_b"], "strike", 0, 1, false);
  // The index is the damage. Next(12) gives 0 to 11, so 25 to 36 are divided by 4 and rounded
  // down: 25-27 make 6 (three cases), 28-31 make 7 (four), 32-35 make 8 (four) and 36 makes 9
  // (one).
  const std::vector<double> want = {0, 0, 0, 0, 0, 0, 3 / 12.0, 4 / 12.0, 4 / 12.0, 1 / 12.0};
  const auto got = strike["probability"].get<std::vector<double>>();
  // Stops the test on a length mismatch, since the loop indexes got by the positions of want.
  ASSERT_EQ(got.size(), want.size());
  for (std::size_t x = 0; x < want.size(); ++x) EXPECT_NEAR(got[x], want[x], 1e-12) << x;
  EXPECT_EQ(strike["min"], 6);
  EXPECT_EQ(strike["max"], 9);
  // (3*6 + 4*7 + 4*8 + 1*9) / 12 = 87 / 12 = 7.25.
  EXPECT_NEAR(strike["mean"].get<double>(), 87 / 12.0, 1e-12);
  EXPECT_EQ(strike["dodge"], 0.0);
  EXPECT_EQ(strike["match_up"], "none");
  EXPECT_TRUE(strike["available"]);
  // 40 hit points: at most 27 in three strikes.
  EXPECT_EQ(strike["knock_out"], nlohmann::json({0.0, 0.0, 0.0}));

  const auto& spell = Row(j["a_on_b"], "spell", 3, 1, false);
  EXPECT_EQ(spell["min"], 15);
  EXPECT_EQ(spell["max"], 22);
  // 30 magic points at most: no war god (needs 30 intelligence and 15 points, 15 left is level
  // 2) and no spirit (needs 35 intelligence).
  EXPECT_TRUE(spell["available"]);
  EXPECT_FALSE(Row(j["a_on_b"], "spell", 1, 1, true)["available"]);
  // The war god's rows are those with power 2. Of 30 points 15 remain after the summons, which
  // covers level 2 but not level 3 in the next line.
  EXPECT_TRUE(Row(j["a_on_b"], "spell", 2, 2, false)["available"]);
  EXPECT_FALSE(Row(j["a_on_b"], "spell", 3, 2, false)["available"]);
}

// The strategy room's table greys the same rows (tests/screens/strategy_screen_test.cpp).
TEST(OddsCli, EighteenMagicPointsAfterTheWarGodCastLevelOneOnly) {
  GameDir dir;
  dir.Write("FDATA.DAT", RosterBytes());
  auto r = RunCli({"--dir", dir.str(), "odds", "5", "0", "--json"});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  auto j = nlohmann::json::parse(r.out);
  const auto& rows = j["a_on_b"];
  // Without the war god all 18 points are there for the spell, and level 3 costs 6. The power 2
  // row of the same spell is closed, because 15 points go on the summons and 3 are left.
  EXPECT_TRUE(Row(rows, "spell", 3, 1, false)["available"]);
  EXPECT_TRUE(Row(rows, "strike", 0, 2, false)["available"]);
  EXPECT_TRUE(Row(rows, "spell", 1, 2, false)["available"]);
  EXPECT_FALSE(Row(rows, "spell", 2, 2, false)["available"]);
  EXPECT_FALSE(Row(rows, "spell", 3, 2, false)["available"]);
  EXPECT_FALSE(Row(rows, "spell", 1, 1, true)["available"]);  // no spirit below 35 intelligence
  // The costs are filled in for unavailable rows too, so a reader can see why they are closed.
  EXPECT_EQ(Row(rows, "spell", 3, 2, false)["summon_cost"], 15);
  EXPECT_EQ(Row(rows, "spell", 3, 2, false)["spell_cost"], 6);
  EXPECT_EQ(Row(rows, "spell", 1, 1, true)["summon_cost"], 10);

  auto text = RunCli({"--dir", dir.str(), "odds", "5", "0"});
  ASSERT_EQ(text.exit_code, 0) << text.err;
  // An asterisk at the start of a line marks a row that is not available, two spaces one that is.
  // The leading newline in each search text ties the marker to the line's start.
  EXPECT_NE(text.out.find("\n  spell level 1, war god "), std::string::npos) << text.out;
  EXPECT_NE(text.out.find("\n* spell level 2, war god "), std::string::npos) << text.out;
  EXPECT_NE(text.out.find("\n* spell level 3, war god "), std::string::npos) << text.out;
  EXPECT_NE(text.out.find("\n  spell level 3    "), std::string::npos) << text.out;
  EXPECT_NE(text.out.find("\n* spell, counter-attack "), std::string::npos) << text.out;
}

TEST(OddsCli, MatchUpBothWays) {
  GameDir dir;
  dir.Write("FDATA.DAT", RosterBytes());
  auto r = RunCli({"--dir", dir.str(), "odds", "3", "4", "--json"});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  auto j = nlohmann::json::parse(r.out);
  EXPECT_EQ(j["a"]["class_name"], U8(u8"黒魔導師"));
  EXPECT_EQ(j["b"]["class_name"], U8(u8"魔導騎士"));
  // The match-up belongs to the pair and not to the action, so every row of one direction must
  // carry it. On the unfavoured side a strike does no damage at all and a spell 1 or 2; on the
  // favoured side every action has the same range, 10 to 39.
  for (const auto& row : j["a_on_b"]) {
    EXPECT_EQ(row["match_up"], "unfavoured");
    if (row["action"] == "spell") {
      EXPECT_EQ(row["min"], 1);
      EXPECT_EQ(row["max"], 2);
    } else {
      EXPECT_EQ(row["max"], 0);
    }
  }
  for (const auto& row : j["b_on_a"]) {
    EXPECT_EQ(row["match_up"], "favoured");
    EXPECT_EQ(row["min"], 10);
    EXPECT_EQ(row["max"], 39);
  }
}

TEST(OddsCli, OpponentPositionsFromAPartyFile) {
  GameDir dir;
  dir.CopyFixture("fight_rival.PFD");
  auto shown = RunCli({"--dir", dir.str(), "party", "show", "fight_rival.PFD", "--json"});
  ASSERT_EQ(shown.exit_code, 0) << shown.err;
  // The expected name and abilities come from party show on the same file, so the test holds no
  // copy of what the fixture contains.
  auto party = nlohmann::json::parse(shown.out);

  // Positions count from 0, so o4 is the fifth warrior of the party. No FDATA.DAT was written
  // here, yet roster warrior 0 must still be found.
  auto r =
      RunCli({"--dir", dir.str(), "odds", "o4", "0", "--opponent", "fight_rival.PFD", "--json"});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  auto j = nlohmann::json::parse(r.out);
  EXPECT_EQ(j["a"]["slot"], "o4");
  EXPECT_EQ(j["a"]["name"], party["warriors"][4]["name"]);
  EXPECT_EQ(j["a"]["abilities"], party["warriors"][4]["abilities"]);
  EXPECT_EQ(j["opponent_file"], "fight_rival.PFD");
}

TEST(OddsCli, TextTable) {
  GameDir dir;
  dir.Write("FDATA.DAT", RosterBytes());
  auto r = RunCli({"--dir", dir.str(), "odds", "0", "1"});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  EXPECT_NE(r.out.find(U8(u8" 0  剣士")), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("0 on 1 (40 hit points), match-up none"), std::string::npos) << r.out;
  // The same strike as in the JSON test: 6 to 9 damage, mean 87 / 12 = 7.25.
  EXPECT_NE(r.out.find("  strike                             6-9    7.25   0.0%   0.0%    0.0%"),
            std::string::npos)
      << r.out;
  // The distribution as percentages: 3/12, 4/12, 4/12 and 1/12 for damage 6, 7, 8 and 9. Damage
  // that cannot occur is left out.
  EXPECT_NE(r.out.find("  strike                           6:25.00 7:33.33 8:33.33 9:8.33"),
            std::string::npos)
      << r.out;
  EXPECT_NE(r.out.find("* spell level 3, war god"), std::string::npos) << r.out;
}

// Beside the exact figures, the damage the real engine deals in seeded bouts of the two: the same
// without --seed every time, pinned, and another with another seed or number of bouts.
TEST(OddsCli, MeasuredColumn) {
  GameDir dir;
  dir.Write("FDATA.DAT", RosterBytes());
  auto r = RunCli({"--dir", dir.str(), "odds", "0", "1", "--json"});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  auto j = nlohmann::json::parse(r.out);
  // Neither --seed nor --bouts was given, so 2000 bouts and seed 1 are the defaults.
  EXPECT_EQ(j["measured_bouts"], 2000);
  EXPECT_EQ(j["measured_seed"], 1);
  // A warrior with 30 magic points never strikes plainly; it summons the war god now and then.
  const auto& plain = Row(j["a_on_b"], "strike", 0, 1, false)["measured"];
  EXPECT_EQ(plain["actions"], 0);
  // With no strike to average there is no interval, which JSON shows as null and the table as a
  // dash.
  EXPECT_TRUE(plain["mean_95"].is_null());
  const auto& war_god = Row(j["a_on_b"], "strike", 0, 2, false)["measured"];
  EXPECT_EQ(war_god["actions"], 145);
  // The interval lies evenly about the mean, 0.239575 to each side, and the table further down
  // rounds it to 12.01+-0.24. These figures depend on every draw in the bouts, so a change to the
  // order of draws in the engine moves them.
  EXPECT_NEAR(war_god["mean"].get<double>(), 12.013793, 1e-6);
  EXPECT_NEAR(war_god["mean_95"][0].get<double>(), 11.774218, 1e-6);
  EXPECT_NEAR(war_god["mean_95"][1].get<double>(), 12.253368, 1e-6);
  // Ties the measured column to the exact one: a mean of real hits cannot lie outside the smallest
  // and largest damage of its row. Rows that never came up have no mean and are passed over.
  for (const auto& row : j["a_on_b"]) {
    if (row["measured"]["actions"].get<int>() == 0) continue;
    EXPECT_GE(row["measured"]["mean"].get<double>(), row["min"].get<double>());
    EXPECT_LE(row["measured"]["mean"].get<double>(), row["max"].get<double>());
  }
  // Compares the whole output, so every measured figure has to repeat and not just the pinned row.
  EXPECT_EQ(RunCli({"--dir", dir.str(), "odds", "0", "1", "--json"}).out, r.out);
  auto other = nlohmann::json::parse(
      RunCli({"--dir", dir.str(), "--seed", "5", "odds", "0", "1", "--json", "--bouts", "300"})
          .out);
  EXPECT_EQ(other["measured_seed"], 5);
  EXPECT_EQ(other["measured_bouts"], 300);
  // The complete measured object is compared, so a difference in any one of its figures is enough.
  EXPECT_NE(Row(other["a_on_b"], "strike", 0, 2, false)["measured"], war_god);

  auto text = RunCli({"--dir", dir.str(), "odds", "0", "1"});
  ASSERT_EQ(text.exit_code, 0) << text.err;
  EXPECT_NE(text.out.find("knock-out within 1..5   real mean (95%)\n"), std::string::npos)
      << text.out;
  EXPECT_NE(text.out.find(" 100.0%   real 12.01+-0.24\n"), std::string::npos) << text.out;
  EXPECT_NE(text.out.find("\n  strike                             6-9    7.25"), std::string::npos);
  EXPECT_NE(text.out.find("   real -\n"), std::string::npos) << text.out;
  EXPECT_NE(text.out.find("real: the mean damage in 2000 bouts of the two through the game's own "
                          "generator (seed 1)\n"),
            std::string::npos)
      << text.out;
}

TEST(OddsCli, BadWarriorsAreRefused) {
  GameDir dir;
  dir.CopyFixture("fight_rival.PFD");
  // 10 and o5 lie just past the two ranges, and x fits neither form. The o5 row names a good party
  // file, so only the position is wrong; the last two rows use a valid position and fail on the
  // file, first not given, then not found.
  struct Case {
    std::vector<std::string> args;
    const char* message;
  } cases[] = {
      {{"odds", "10", "0"},
       "torvo-cli: not a warrior: 10 (a roster index 0-9 or an opponent position o0-o4)\n"},
      {{"odds", "0", "o5", "--opponent", "fight_rival.PFD"},
       "torvo-cli: not a warrior: o5 (a roster index 0-9 or an opponent position o0-o4)\n"},
      {{"odds", "x", "0"},
       "torvo-cli: not a warrior: x (a roster index 0-9 or an opponent position o0-o4)\n"},
      {{"odds", "0", "o1"},
       "torvo-cli: opponent positions o0-o4 need the party file: --opponent FILE.PFD\n"},
      {{"odds", "0", "o1", "--opponent", "NOSUCH.PFD"},
       "torvo-cli: NOSUCH.PFD is not a party file of the game folder that reads with a good "
       "checksum\n"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = {"--dir", dir.str()};
    // --dir goes in front of the command name, so it has to be there before the row's own
    // arguments are added.
    args.insert(args.end(), c.args.begin(), c.args.end());
    auto r = RunCli(args);
    EXPECT_NE(r.exit_code, 0) << c.message;
    // The whole of stderr is compared, so nothing else may be printed there, and stdout must stay
    // empty: the refusal comes before any of the table.
    EXPECT_EQ(r.err, c.message);
    EXPECT_EQ(r.out, "");
  }
}

}  // namespace
