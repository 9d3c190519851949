// torvo-cli attach, and two game folders standing for two players: what player A attaches is
// restored for player B only after a win that meets its condition.
#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "cli/cli_runner.h"
#include "cli/match_cli_support.h"
#include "files/party_file.h"
#include "files/roster_file.h"
#include "state/sjis_literal.h"

using torvo::operator""_sj;

using cli_test::RunCli;
using fight_cli::GameDir;
using fight_cli::U8;

namespace {

enum Kind { kPlain, kChampion, kWeak };

// A roster file whose line-up (slots 0..4 in order) holds the given warriors: plain ones keep the
// defaults, a champion wins every bout against them, a weak one loses every bout.
// Warriors are named by the letter of the party file and their slot ("A0".."A4").
void WriteRoster(const GameDir& dir, const std::vector<Kind>& lineup,
                 const char* party_file = "ALPHA.PFD") {
  torvo::GameState s;
  torvo::InitGameState(s);
  for (int i = 0; i < torvo::kPartySize; ++i)
    torvo::SetField(s.slots[i].name, std::string(1, party_file[0]) + std::to_string(i));
  for (std::size_t i = 0; i < lineup.size(); ++i) {
    if (lineup[i] == kChampion) s.slots[i].ability = {160, 160, 1000, 0, 160, 0, 0};
    if (lineup[i] == kWeak) s.slots[i].ability = {0, 0, 1, 0, 0, 0, 0};
  }
  torvo::SetField(s.own_party_name, "送り手隊"_sj);
  torvo::SetField(s.party_file_name, party_file);
  dir.Write(torvo::kRosterFileName, torvo::RosterBytes(s));
}

// Every byte value, so that a restore that drops or changes one shows.
std::string Prize() {
  std::string bytes;
  for (int round = 0; round < 3; ++round)
    for (int b = 0; b < 256; ++b) bytes += static_cast<char>(b ^ round);
  return bytes;
}

TEST(AttachCli, MakesTheContainerAndTheTrailer) {
  GameDir a;
  WriteRoster(a, {});
  a.Write("PRIZE.BIN", Prize());
  auto r = RunCli({"--dir", a.str(), "--seed", "3", "attach", "PRIZE.BIN", "--condition", "2"});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(r.out, "ALPHA.Q7S\nALPHA.PFD\n");
  EXPECT_EQ(r.err, U8(u8"[添付ファイルの作成] 指定ファイルから [ALPHA.Q7S] を作成し、\n"
                      u8"パーティファイル[ALPHA.PFD] に添付ファイル指定を付けました\n"));
  EXPECT_EQ(a.Read("ALPHA.Q7S").size(), 4 + Prize().size());
  auto show = RunCli({"--dir", a.str(), "party", "show", "ALPHA.PFD", "--json"});
  EXPECT_NE(show.out.find("\"attach_condition\": 2"), std::string::npos) << show.out;
  EXPECT_NE(show.out.find("\"attach_file_name\": \"PRIZE.BIN\""), std::string::npos);
}

TEST(AttachCli, EveryFailureSaysWhyAndExitsWithOne) {
  GameDir a;
  a.Write("PRIZE.BIN", "x");
  const struct {
    bool roster;
    std::vector<std::string> args;
    const char* message;
  } rows[] = {
      {false,
       {"attach", "PRIZE.BIN"},
       u8"パーティファイルを作成できません\n先に仲間集めでパーティーを決定してください"},
      {true,
       {"attach", "NONE.BIN"},
       u8"添付するファイルが見つかりません\nファイル名を確認してください"},
      {true,
       {"attach", "fonts.conf"},
       u8"添付ファイル名が不適切です\nファイル名を確認してください"},
  };
  for (const auto& row : rows) {
    if (row.roster) WriteRoster(a, {});
    std::vector<std::string> args = {"--dir", a.str()};
    args.insert(args.end(), row.args.begin(), row.args.end());
    auto r = RunCli(args);
    EXPECT_EQ(r.exit_code, 1) << row.args[1];
    EXPECT_NE(r.err.find(U8(row.message)), std::string::npos) << r.err;
    EXPECT_FALSE(a.Exists("ALPHA.Q7S"));
    EXPECT_FALSE(a.Exists(".Q7S"));
    EXPECT_FALSE(a.Exists("ALPHA.PFD"));
  }
  EXPECT_NE(RunCli({"--dir", a.str(), "attach", "PRIZE.BIN", "--condition", "4"}).exit_code, 0);
}

TEST(AttachCli, TwoPlayersRestoreOnlyAfterAQualifyingWin) {
  const struct {
    const char* name;
    int condition;
    std::vector<Kind> sender, receiver;
    bool receiver_wins;
    int receiver_beaten;
    bool restored;
  } rows[] = {
      {"any win", 1, {}, {kChampion}, true, 0, true},
      {"lost", 1, {kChampion}, {}, false, 5, false},
      {"won with two beaten", 2, {}, {kWeak, kWeak, kChampion}, true, 2, true},
      {"won with three beaten", 2, {}, {kWeak, kWeak, kWeak, kChampion}, true, 3, false},
      {"lost under condition 2", 2, {kChampion}, {}, false, 5, false},
      {"won with none beaten", 3, {}, {kChampion}, true, 0, true},
      {"won with one beaten", 3, {}, {kWeak, kChampion}, true, 1, false},
      {"lost under condition 3", 3, {kChampion}, {}, false, 5, false},
  };
  const std::string prize = Prize();
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    GameDir a, b;
    WriteRoster(a, row.sender);
    a.Write("PRIZE.BIN", prize);
    auto attach = RunCli(
        {"--dir", a.str(), "attach", "PRIZE.BIN", "--condition", std::to_string(row.condition)});
    ASSERT_EQ(attach.exit_code, 0) << attach.err;

    WriteRoster(b, row.receiver, "BETA.PFD");
    for (const char* file : {"ALPHA.PFD", "ALPHA.Q7S"})
      std::filesystem::copy_file(a.path() / file, b.path() / file);
    auto match = RunCli({"--dir", b.str(), "--seed", "11", "match", "ALPHA.PFD", "--detail", "0"});
    ASSERT_EQ(match.exit_code, 0) << match.err;
    EXPECT_EQ(match.out.find(U8(u8"見事に")) != std::string::npos, row.receiver_wins);
    // The sheet names the winner of every bout: each "A" winner beat one of B's warriors.
    const std::string sheet = b.Read("PT_NEWS.TXT");
    int beaten = 0;
    for (std::size_t at = 0; (at = sheet.find("　勝者：A"_sj, at)) != std::string::npos; ++at)
      ++beaten;
    EXPECT_EQ(beaten, row.receiver_beaten);
    EXPECT_EQ(b.Exists("PRIZE.BIN"), row.restored);
    if (row.restored) {
      EXPECT_EQ(b.Read("PRIZE.BIN"), prize);
      EXPECT_NE(match.err.find(U8(u8"添付ファイル [PRIZE.BIN] が復元されました")),
                std::string::npos);
    } else {
      EXPECT_EQ(match.err.find(U8(u8"復元")), std::string::npos);
    }
  }
}

}  // namespace
