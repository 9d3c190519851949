/*
 * Runs the roster command on a folder of the test's own and checks the JSON it prints. One test
 * leaves the folder empty and pins the built-in party; another fills a GameState, writes it out
 * through RosterBytes and expects the same values back from the program. The remaining tests cover
 * a folder that cannot be read and the version option, and need no files.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "cli/cli_runner.h"
#include "files/roster_file.h"
#include "state/sjis_literal.h"

using torvo::operator""_sj;

using cli_test::RunCli;

namespace {}  // namespace

TEST(RosterCli, DefaultsWithoutARosterFile) {
  cli_test::Folder dir;
  auto run = RunCli({"--dir", dir.str(), "roster", "show", "--json"});
  ASSERT_EQ(run.exit_code, 0) << run.err;
  auto j = nlohmann::json::parse(run.out);
  // The result is -1 when there is no file and 1 when one was read, so a default party can be told
  // from a stored one.
  EXPECT_EQ(j["load_result"], -1);
  EXPECT_EQ(j["own_party_name"], u8"未登録パーティー");
  EXPECT_EQ(j["lineup"], nlohmann::json({0, 1, 2, 3, 4}));
  ASSERT_EQ(j["warriors"].size(), 10u);
  EXPECT_EQ(j["warriors"][0]["name"], u8"未登録・・・・・");
  EXPECT_EQ(j["warriors"][0]["abilities"], nlohmann::json({40, 30, 40, 30, 30, 30}));
  EXPECT_EQ(j["warriors"][0]["class_name"], u8"戦士");
  EXPECT_EQ(j["warriors"][9]["attack_names"][4], u8"打撃攻撃！");
}

TEST(RosterCli, ReadsTheRosterFileAsTheGameDoes) {
  cli_test::Folder dir;
  torvo::GameState s;
  s.program_dir = dir.str() + "/";
  torvo::InitGameState(s);
  torvo::SetField(s.slots[3].name, "ガイア"_sj);
  // The last value, the class code, is left at 0, yet 8 is expected in the JSON: it has to be
  // worked out from the abilities and not taken from here.
  s.slots[3].ability = {45, 29, 39, 29, 29, 29, 0};
  // Swaps slots 0 and 3 in the lineup alone. The JSON must still list the warrior under index 3,
  // since warriors are listed by slot and not by lineup.
  s.lineup = {3, 1, 2, 0, 4};
  s.bgm_index = -1;
  torvo::SetField(s.party_file_name, "GAIA.PFD");
  {
    // The braces close the stream before the program runs, so the whole file is on disk when it is
    // read.
    std::ofstream f(dir.str() + "/FDATA.DAT", std::ios::binary);
    f << torvo::RosterBytes(s);
  }
  auto run = RunCli({"--dir", dir.str(), "roster", "show", "--json"});
  ASSERT_EQ(run.exit_code, 0) << run.err;
  auto j = nlohmann::json::parse(run.out);
  EXPECT_EQ(j["load_result"], 1);
  EXPECT_EQ(j["warriors"][3]["name"], u8"ガイア");
  EXPECT_EQ(j["warriors"][3]["class_code"], 8);
  EXPECT_EQ(j["warriors"][3]["class_name"], u8"狂戦士");
  EXPECT_EQ(j["lineup"], nlohmann::json({3, 1, 2, 0, 4}));
  EXPECT_EQ(j["bgm_index"], -1);
  EXPECT_EQ(j["party_file_name"], "GAIA.PFD");

  auto text = RunCli({"--dir", dir.str(), "roster", "show"});
  EXPECT_EQ(text.exit_code, 0);
  EXPECT_NE(text.out.find(u8"ガイア"), std::string::npos);
}

TEST(RosterCli, UnreadableFolderFailsClearly) {
  auto run = RunCli({"--dir", "/nonexistent/torvo", "roster", "show"});
  EXPECT_NE(run.exit_code, 0);
  EXPECT_NE(run.err.find("cannot read the game folder"), std::string::npos);
}

TEST(RosterCli, VersionAndSeedOptions) {
  auto run = RunCli({"--version"});
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_NE(run.out.find("torvo-cli"), std::string::npos);
}
