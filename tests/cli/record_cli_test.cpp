// torvo-cli records, replay and verify on the record a match writes.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>

#include "cli/cli_runner.h"
#include "cli/match_cli_support.h"
#include "state/sjis_literal.h"

using torvo::operator""_sj;

using cli_test::RunCli;
using fight_cli::GameDir;
using fight_cli::U8;

namespace {

// Maps the path of each regular file, relative to the folder and including subfolders, to its
// bytes. Comparing two such maps shows a file that was added, removed or changed.
std::map<std::string, std::string> FolderBytes(const GameDir& dir) {
  std::map<std::string, std::string> files;
  for (const auto& e : std::filesystem::recursive_directory_iterator(dir.path()))
    if (e.is_regular_file()) {
      const std::string rel = std::filesystem::relative(e.path(), dir.path()).string();
      files[rel] = dir.Read(rel);
    }
  return files;
}

// A match in a fresh folder: its output and the name of its record.
struct RecordedMatch {
  std::string out, record;
};
// The checks in here are EXPECT, because ASSERT cannot be used in a function that returns a value.
// A failed match therefore comes back with an empty record name, which callers that use the name
// test first.
RecordedMatch PlayRecordedMatch(const GameDir& dir, const std::string& seed) {
  // Copied once per folder: copy_file fails when the target exists, and a test may play several
  // matches in one folder.
  if (!dir.Exists("fight_rival.PFD")) dir.CopyFixture("fight_rival.PFD");
  auto r = RunCli({"--dir", dir.str(), "--seed", seed, "match", "fight_rival.PFD"});
  EXPECT_EQ(r.exit_code, 0) << r.err;
  const std::string mark = "record: records/";
  const std::size_t at = r.err.find(mark);
  EXPECT_NE(at, std::string::npos) << r.err;
  if (at == std::string::npos) return {r.out, ""};
  // The name runs from the end of the mark to the end of its line. The mark is 16 characters long,
  // so with the mark at 0 and the newline at 30 the name is the 14 characters from 16 on.
  return {r.out, r.err.substr(at + mark.size(), r.err.find('\n', at) - at - mark.size())};
}

TEST(RecordCli, ReplayGivesTheMatchsCommentaryLogAndSheetAndWritesNothing) {
  GameDir dir;
  const RecordedMatch m = PlayRecordedMatch(dir, "21");
  ASSERT_FALSE(m.record.empty());
  // Taken after the match and before the first replay, so the comparison at the end covers the
  // four replays and nothing else.
  const auto before = FolderBytes(dir);

  // The bare name is looked up among the folder's records; the --sheet run below gives the full
  // path instead, and both have to work.
  auto shown = RunCli({"--dir", dir.str(), "replay", m.record});
  ASSERT_EQ(shown.exit_code, 0) << shown.err;
  EXPECT_EQ(shown.out, m.out);
  auto log = RunCli({"--dir", dir.str(), "replay", m.record, "--log"});
  ASSERT_EQ(log.exit_code, 0) << log.err;
  EXPECT_TRUE(log.out == dir.Read("ALL_LOG.TXT"));
  auto sheet =
      RunCli({"--dir", dir.str(), "replay", dir.str() + "/records/" + m.record, "--sheet"});
  ASSERT_EQ(sheet.exit_code, 0) << sheet.err;
  EXPECT_TRUE(sheet.out == dir.Read("PT_NEWS.TXT"));
  auto plain = RunCli({"--dir", dir.str(), "replay", m.record, "--detail", "0"});
  ASSERT_EQ(plain.exit_code, 0);
  // The lowest detail leaves part of the commentary out, so its output is shorter than the default
  // one.
  EXPECT_LT(plain.out.size(), shown.out.size());

  EXPECT_EQ(FolderBytes(dir), before);
}

TEST(RecordCli, VerifyAcceptsTheSheetAndNamesTheFirstLineThatDiffers) {
  GameDir dir;
  const RecordedMatch m = PlayRecordedMatch(dir, "22");
  ASSERT_FALSE(m.record.empty());
  auto genuine = RunCli({"--dir", dir.str(), "verify", "PT_NEWS.TXT", m.record});
  EXPECT_EQ(genuine.exit_code, 0) << genuine.out << genuine.err;

  std::string sheet = dir.Read("PT_NEWS.TXT");
  const std::string winner = "　勝者："_sj;
  const std::size_t at = sheet.find(winner);
  ASSERT_NE(at, std::string::npos);
  // Adds one character right behind the mark, so the line is the same up to there and the first
  // difference has a known place.
  sheet.insert(at + winner.size(), "真"_sj);
  dir.Write("EDITED.TXT", sheet);
  auto edited = RunCli({"--dir", dir.str(), "verify", "EDITED.TXT", m.record});
  EXPECT_EQ(edited.exit_code, 1);
  int line = 1;
  // Lines count from 1, so this is one more than the number of newlines before the changed line's
  // mark.
  for (std::size_t i = 0; i < at; ++i) line += sheet[i] == '\n';
  // The line and the character where the two part, shown under the sheet's line: "　勝者：" is
  // four characters, eight columns wide.
  EXPECT_NE(edited.out.find("at line " + std::to_string(line) + ", character 5\n"),
            std::string::npos)
      << edited.out;
  EXPECT_NE(edited.out.find(U8(u8"  sheet: 　勝者：真")), std::string::npos) << edited.out;
  // The caret stands under the first differing character: "  sheet: " takes 9 columns and the four
  // wide characters before the difference take 8, which makes 17 spaces.
  EXPECT_NE(edited.out.find("\n" + std::string(9 + 8, ' ') + "^\n"), std::string::npos)
      << edited.out;

  // Line ends are no difference: the sheet with LF line ends verifies as check reads it.
  std::string lf;
  for (char c : dir.Read("PT_NEWS.TXT"))
    if (c != '\r') lf += c;
  dir.Write("LF.TXT", lf);
  auto mailed = RunCli({"--dir", dir.str(), "verify", "LF.TXT", m.record});
  EXPECT_EQ(mailed.exit_code, 0) << mailed.out << mailed.err;
  EXPECT_NE(mailed.out.find("once what the mail changed is undone"), std::string::npos)
      << mailed.out;

  std::string damaged = dir.Read("records/" + m.record);
  // One flipped bit in the record itself. Exit code 2 tells an unreadable record apart from a
  // sheet that differs, which gives 1, and the message goes to the error output.
  damaged[100] ^= 1;
  dir.Write("BROKEN.TVR", damaged);
  auto broken = RunCli({"--dir", dir.str(), "verify", "PT_NEWS.TXT", "BROKEN.TVR"});
  EXPECT_EQ(broken.exit_code, 2);
  EXPECT_NE(broken.err.find(U8(u8"対戦記録が壊れています")), std::string::npos) << broken.err;
}

TEST(RecordCli, RecordsListsEveryMatchWithItsOpponentTally) {
  GameDir dir;
  PlayRecordedMatch(dir, "23");
  PlayRecordedMatch(dir, "24");
  auto r = RunCli({"--dir", dir.str(), "records", "--json"});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  const nlohmann::json j = nlohmann::json::parse(r.out);
  ASSERT_EQ(j["records"].size(), 2u);
  for (const auto& rec : j["records"]) {
    EXPECT_EQ(rec["opponent_party"], U8(u8"魔物の群れ"));
    // A bout beats at most one warrior of a side, so a side of five cannot be beaten in fewer than
    // five bouts.
    EXPECT_GE(rec["bouts"].get<int>(), 5);
    EXPECT_TRUE(rec["has_sheet"].get<bool>());
  }
  // Both matches were against the same party, so they share one entry with a tally of 2.
  ASSERT_EQ(j["opponents"].size(), 1u);
  EXPECT_EQ(j["opponents"][0]["matches"], 2);
  auto text = RunCli({"--dir", dir.str(), "records"});
  EXPECT_NE(text.out.find("matches"), std::string::npos);
}

}  // namespace
