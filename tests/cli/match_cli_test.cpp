// torvo-cli match against party files in a temporary game folder.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>

#include "attachment/attachment.h"
#include "cli/cli_runner.h"
#include "cli/match_cli_support.h"
#include "files/game_folder_lock.h"
#include "files/roster_file.h"
#include "state/sjis_literal.h"

using torvo::operator""_sj;

using cli_test::RunCli;
using fight_cli::GameDir;
using fight_cli::U8;

namespace {

// Drops the lines that follow the clock: the date and time lines, the line naming the time of the
// match and the certificate line.
std::string WithoutClockLines(const std::string& sheet) {
  std::istringstream in(sheet);
  std::string line, out;
  for (int n = 1; std::getline(in, line); ++n)
    if (n != 7 && n != 8 && line.rfind("認定番号"_sj, 0) != 0 &&
        line.find("開催された試合の結果です"_sj) == std::string::npos)  // the time of the match
      out += line + "\n";
  return out;
}

TEST(MatchCli, SameSeedSameCommentaryLogAndSheet) {
  std::string out[2], log[2], sheet[2];
  for (int run = 0; run < 2; ++run) {
    // Each run has a folder of its own, so the second cannot pick up files the first one wrote.
    GameDir dir;
    dir.CopyFixture("fight_rival.PFD");
    auto r = RunCli({"--dir", dir.str(), "--seed", "7", "match", "fight_rival.PFD"});
    ASSERT_EQ(r.exit_code, 0) << r.err;
    out[run] = r.out;
    log[run] = dir.Read("ALL_LOG.TXT");
    sheet[run] = dir.Read("PT_NEWS.TXT");
    // The two sheets may differ in their clock lines, yet each must pass the check as it stands.
    auto check = RunCli({"--dir", dir.str(), "check", "PT_NEWS.TXT"});
    EXPECT_EQ(check.exit_code, 0);
  }
  EXPECT_EQ(out[0], out[1]);
  EXPECT_EQ(log[0], log[1]);
  EXPECT_EQ(WithoutClockLines(sheet[0]), WithoutClockLines(sheet[1]));
  EXPECT_EQ(out[0].rfind(U8(u8"《Ｔｏｒｖｏ！》　本戦試合開始です\n"), 0), 0u);
  EXPECT_NE(out[0].find(U8(u8"ゴブリン　洞窟の番人\n")), std::string::npos);
  EXPECT_NE(out[0].find(U8(u8"\n＊試合終了です＊\n")), std::string::npos);
  // The log is the commentary up to the closing texts, in CP932 with CR LF.
  EXPECT_EQ(log[0].rfind("《Ｔｏｒｖｏ！》　本戦試合開始です\r\n"_sj, 0), 0u);
  // Line ends are counted because the bytes cannot be compared: the log is CP932 with CR LF, the
  // terminal text UTF-8 with LF. The closing texts, which the log lacks, account for the 2 extra
  // lines.
  EXPECT_EQ(std::count(log[0].begin(), log[0].end(), '\n') + 2,
            std::count(out[0].begin(), out[0].end(), '\n'));
}

TEST(MatchCli, DetailLevelFromTheOptionOrTheRoster) {
  GameDir dir;
  dir.CopyFixture("fight_rival.PFD");
  auto none =
      RunCli({"--dir", dir.str(), "--seed", "7", "match", "fight_rival.PFD", "--detail", "0"});
  ASSERT_EQ(none.exit_code, 0) << none.err;
  EXPECT_EQ(none.out.find(U8(u8"洞窟の番人")), std::string::npos);
  // Without --detail the roster's own level applies, and the text that level 0 left out is back.
  auto roster = RunCli({"--dir", dir.str(), "--seed", "7", "match", "fight_rival.PFD"});
  EXPECT_NE(roster.out.find(U8(u8"洞窟の番人")), std::string::npos);  // roster default: 1
  auto bad = RunCli({"--dir", dir.str(), "match", "fight_rival.PFD", "--detail", "3"});
  EXPECT_NE(bad.exit_code, 0);
}

TEST(MatchCli, UnknownOrDamagedPartyFileIsRefused) {
  GameDir dir;
  // A file that exists but holds no party, beside NONE.PFD, which does not exist at all; both must
  // end in the same exit code and a message with the file's name.
  dir.Write("BROKEN.PFD", std::string(200, 'x'));
  for (const char* name : {"NONE.PFD", "BROKEN.PFD"}) {
    auto r = RunCli({"--dir", dir.str(), "match", name});
    EXPECT_EQ(r.exit_code, 1) << name;
    EXPECT_NE(r.err.find(name), std::string::npos);
  }
  // The refusal has to come before any result is written.
  EXPECT_FALSE(dir.Exists("PT_NEWS.TXT"));
}

TEST(MatchCli, UnwritableLogOrSheetFailsTheCommand) {
  struct Case {
    std::vector<std::string> blocked;
    const char* message;
  } cases[] = {
      {{"ALL_LOG.TXT", "PT_NEWS.TXT"}, "ALL_LOG.TXT and PT_NEWS.TXT could not be written"},
      {{"ALL_LOG.TXT"}, "ALL_LOG.TXT could not be written"},
      {{"PT_NEWS.TXT"}, "PT_NEWS.TXT could not be written"},
  };
  for (const Case& c : cases) {
    GameDir dir;
    dir.CopyFixture("fight_rival.PFD");
    // A folder of the file's name cannot be replaced by a file.
    for (const auto& name : c.blocked) std::filesystem::create_directory(dir.str() + "/" + name);
    auto r = RunCli({"--dir", dir.str(), "--seed", "7", "match", "fight_rival.PFD"});
    // The party file is good, so the blocked names are the only reason to fail. The match must
    // report them through its exit code as well as in the message, and name both files when both
    // are blocked.
    EXPECT_EQ(r.exit_code, 1) << c.message;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
  }
}

// The sender's party file party_file in dir, with GIFT.TXT ("a gift\n") attached under condition 1.
void SendGift(const GameDir& dir, const char* party_file) {
  dir.Write("GIFT.TXT", "a gift\n");
  torvo::GameState sender;
  sender.program_dir = dir.str() + "/";
  sender.seeds = torvo::SeedSource(5);
  torvo::InitGameState(sender);
  torvo::SetField(sender.party_file_name, party_file);
  torvo::SilentBox box;
  // A failed ASSERT_EQ returns from this helper only, so callers wrap the call in
  // ASSERT_NO_FATAL_FAILURE to end the test as well.
  ASSERT_EQ(torvo::CreateAttachment(sender, box, "GIFT.TXT", 1), 0);
}

TEST(MatchCli, QualifyingWinRestoresTheAttachment) {
  GameDir dir;
  ASSERT_NO_FATAL_FAILURE(SendGift(dir, "GIFT.PFD"));
  // SendGift left the original here. With it gone, the file read after the match can only be the
  // restored one, and no question about replacing arises.
  std::filesystem::remove(dir.path() / "GIFT.TXT");
  // The receiver's roster, strong enough to bring about the win that releases the attachment.
  dir.WriteChampionRoster();
  auto r = RunCli({"--dir", dir.str(), "--seed", "1", "match", "GIFT.PFD"});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(dir.Read("GIFT.TXT"), "a gift\n");
  EXPECT_NE(r.err.find(U8(u8"添付ファイル [GIFT.TXT] が復元されました")), std::string::npos);
  EXPECT_NE(r.out.find(U8(u8"見事に")), std::string::npos);
}

// The player's own file of the attachment's name is kept unless --replace says otherwise; the
// message names the file the attachment went to.
TEST(MatchCli, RestoreKeepsThePlayersFileUnlessToldToReplaceIt) {
  // Without --replace the question is answered no and the attachment takes the party file's name
  // as a suffix: GIFT.TXT from RIVAL.PFD becomes GIFT_RIVAL.TXT. With it the answer is yes, and
  // GIFT.TXT itself is overwritten.
  const struct {
    bool replace;
    const char* answer;
    const char* written;
  } rows[] = {{false, "-> no", "GIFT_RIVAL.TXT"}, {true, "-> yes", "GIFT.TXT"}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.written);
    GameDir dir;
    ASSERT_NO_FATAL_FAILURE(SendGift(dir, "RIVAL.PFD"));
    // Overwrites the copy SendGift left with other text, so that the contents show whose file
    // survived.
    dir.Write("GIFT.TXT", "my own\n");
    dir.WriteChampionRoster();
    std::vector<std::string> args = {"--dir", dir.str(), "--seed", "1", "match", "RIVAL.PFD"};
    if (row.replace) args.push_back("--replace");
    auto r = RunCli(args);
    ASSERT_EQ(r.exit_code, 0) << r.err;
    EXPECT_NE(
        r.err.find(U8(u8"[添付ファイルの復元] 「GIFT.TXT」はもうあります。置き換えますか？ ") +
                   row.answer + "\n"),
        std::string::npos)
        << r.err;
    EXPECT_NE(r.err.find(U8(u8"添付ファイル [") + row.written + U8(u8"] が復元されました")),
              std::string::npos)
        << r.err;
    EXPECT_EQ(dir.Read(row.written), "a gift\n");
    EXPECT_EQ(dir.Read("GIFT.TXT"), row.replace ? "a gift\n" : "my own\n");
    // The suffixed file may appear only when the player's file was kept.
    EXPECT_EQ(dir.Exists("GIFT_RIVAL.TXT"), !row.replace);
  }
}

// The game holds its folder while it runs; a command that would write there behind its back (the
// game's later saves would undo it, or it the game's) fails and writes nothing. Reading works.
TEST(MatchCli, WritingCommandsLeaveAFolderTheGameHolds) {
  GameDir dir;
  dir.CopyFixture("fight_rival.PFD");
  dir.CopyFixture("csv_spreadsheet.csv");
  dir.WriteChampionRoster();
  dir.Write("PRIZE.BIN", "prize");
  // Maps file names to contents, so comparing two snapshots shows files that were added, removed
  // or changed.
  auto snapshot = [&] {
    std::map<std::string, std::string> files;
    for (const auto& e : std::filesystem::recursive_directory_iterator(dir.path()))
      if (e.is_regular_file()) files[e.path().filename().string()] = dir.Read(e.path().filename());
    return files;
  };
  {
    torvo::GameFolderLock game(dir.str() + "/");
    // If the lock were not held here, the writers below would have no reason to be refused.
    ASSERT_EQ(game.state(), torvo::GameFolderLock::State::kHeld);
    // Taken once the lock is held, so that anything locking leaves in the folder counts as already
    // there.
    const auto before = snapshot();
    // The party file, the CSV and PRIZE.BIN these commands name were all put in the folder above,
    // so the lock is what stops them and not a missing input.
    const std::vector<std::vector<std::string>> writers = {
        {"match", "fight_rival.PFD"},
        {"csv", "import", "csv_spreadsheet.csv"},
        {"party", "write"},
        {"attach", "PRIZE.BIN", "--condition", "1"},
        {"hill", "challenge", "fight_rival.PFD", "-n", "4"}};
    for (const auto& command : writers) {
      SCOPED_TRACE(command[0]);
      std::vector<std::string> args = {"--dir", dir.str(), "--seed", "1"};
      args.insert(args.end(), command.begin(), command.end());
      auto r = RunCli(args);
      // A held folder gives 2, where a party file that cannot be used gives 1.
      EXPECT_EQ(r.exit_code, 2) << r.out << r.err;
      EXPECT_NE(r.err.find("the game is running on the game folder"), std::string::npos) << r.err;
      EXPECT_EQ(snapshot(), before);
    }
    auto read = RunCli({"--dir", dir.str(), "roster", "show"});
    EXPECT_EQ(read.exit_code, 0) << read.err;
  }
  // The lock went out of scope with the block above, so the very command refused there now has to
  // run and write its sheet.
  auto r = RunCli({"--dir", dir.str(), "--seed", "1", "match", "fight_rival.PFD"});
  EXPECT_EQ(r.exit_code, 0) << r.err;
  EXPECT_TRUE(dir.Exists("PT_NEWS.TXT"));
}

}  // namespace
