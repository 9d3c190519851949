// torvo-cli design and league --nash in a temporary game folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>

#include "cli/cli_runner.h"
#include "cli/match_cli_support.h"
#include "files/party_file.h"
#include "registry/abilities.h"
#include "state/sjis_literal.h"

using torvo::operator""_sj;

using cli_test::RunCli;
using fight_cli::GameDir;
using fight_cli::U8;

namespace {

// The roster of the default warriors, and an opponent of default warriors: the known reply
// (30 30 40 40 30 30) beats it in every match.
void DesignFolder(const GameDir& dir) {
  torvo::GameState own;
  torvo::InitGameState(own);
  torvo::SetField(own.own_party_name, "わが団"_sj);
  dir.Write(torvo::kRosterFileName, torvo::RosterBytes(own));
  torvo::GameState other;
  other.seeds = torvo::SeedSource(11);
  torvo::InitGameState(other);
  torvo::SetField(other.own_party_name, "相手の団"_sj);
  dir.Write("RIVAL.PFD", torvo::PartyFileBytes(other));
}

TEST(DesignCli, ProposesWritesAndLocks) {
  GameDir dir;
  DesignFolder(dir);
  const std::string roster = dir.Read(torvo::kRosterFileName);
  auto r = RunCli({"--dir", dir.str(), "--seed", "5", "design", "RIVAL.PFD", "--budget", "40000",
                   "--lock", "2", "--out", "BETTER.PFD", "--json"});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  const nlohmann::json j = nlohmann::json::parse(r.out);
  ASSERT_EQ(j["party"].size(), 5u);
  for (const auto& w : j["party"]) {
    int sum = 0;
    for (const auto& a : w["abilities"]) {
      EXPECT_GE(a.get<int>(), 0);
      EXPECT_LE(a.get<int>(), 160);
      sum += a.get<int>();
    }
    EXPECT_EQ(sum, 200);
  }
  // The locked second warrior keeps the default abilities.
  EXPECT_EQ(j["party"][1]["abilities"], nlohmann::json({40, 30, 40, 30, 30, 30}));
  EXPECT_GE(j["rechecked"]["win_rate"].get<double>(), 0.99);
  EXPECT_LE(j["rechecked"]["win_rate_95"][0].get<double>(),
            j["rechecked"]["win_rate"].get<double>());
  EXPECT_GT(j["improvement"]["interval_95"][0].get<double>(), 0.3);
  EXPECT_LE(j["matches_played"].get<std::int64_t>(), 40000);

  // --out wrote the proposal as a party file; the roster is as it was.
  EXPECT_EQ(dir.Read(torvo::kRosterFileName), roster);
  const std::optional<torvo::Party> out = torvo::DecodeParty(dir.Read("BETTER.PFD"));
  ASSERT_TRUE(out);
  EXPECT_EQ(torvo::FieldText(out->name), "わが団"_sj);
  for (int p = 0; p < 5; ++p)
    for (int a = 0; a < 6; ++a)
      EXPECT_EQ(out->warriors[p].ability[a], j["party"][p]["abilities"][a].get<int>());

  // The same seed, another number of threads: the same proposal.
  // (BETTER.PFD now lies in the folder: the field is named.)
  auto again = RunCli({"--dir", dir.str(), "--seed", "5", "design", "RIVAL.PFD", "--budget",
                       "40000", "--lock", "2", "--threads", "1", "--json"});
  ASSERT_EQ(again.exit_code, 0) << again.err;
  EXPECT_EQ(nlohmann::json::parse(again.out)["party"], j["party"]);
}

TEST(DesignCli, GrowsSparringPartiesTheLeagueTakesUp) {
  GameDir dir;
  DesignFolder(dir);
  auto r = RunCli(
      {"--dir", dir.str(), "--seed", "7", "design", "--budget", "60000", "--grow", "2", "--json"});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  const nlohmann::json j = nlohmann::json::parse(r.out);
  EXPECT_EQ(j["sparring"], nlohmann::json({"SPAR01.PFD", "SPAR02.PFD"}));
  EXPECT_EQ(j["field"], 3);
  EXPECT_TRUE(dir.Exists("sparring/SPAR02.PFD"));
  auto league = RunCli(
      {"--dir", dir.str(), "--seed", "7", "league", "--sparring", "-n", "20", "--nash", "--json"});
  ASSERT_EQ(league.exit_code, 0) << league.err;
  const nlohmann::json l = nlohmann::json::parse(league.out);
  EXPECT_EQ(l["standings"].size(), 4u);
  double total = 0;
  for (const auto& t : l["nash"]["teams"]) total += t["share"].get<double>();
  EXPECT_NEAR(total, 1.0, 1e-9);
  EXPECT_NEAR(l["nash"]["value"].get<double>(), 0.0, 1e-9);
  // Two teams of one name are told apart by their files.
  for (const auto& p : l["pairs"]) {
    EXPECT_TRUE(p.contains("playing_file"));
    EXPECT_TRUE(p.contains("file_file"));
  }
}

TEST(DesignCli, AnEmptyFieldIsSaid) {
  GameDir dir;
  torvo::GameState own;
  torvo::InitGameState(own);
  dir.Write(torvo::kRosterFileName, torvo::RosterBytes(own));
  auto r = RunCli({"--dir", dir.str(), "design", "--budget", "10000"});
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_NE(r.err.find("the field is empty"), std::string::npos) << r.err;
}

}  // namespace
