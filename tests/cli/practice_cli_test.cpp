// torvo-cli practice in a temporary game folder.
#include <gtest/gtest.h>

#include <filesystem>

#include "cli/cli_runner.h"
#include "cli/match_cli_support.h"
#include "files/roster_file.h"
#include "state/sjis_literal.h"

using torvo::operator""_sj;

using cli_test::RunCli;
using fight_cli::GameDir;
using fight_cli::U8;

namespace {

// Warriors named 戦士0 .. 戦士9 with coach 0; warrior 6 has no hit points, so that a bout of it
// ends before anyone acts.
std::string PracticeRosterBytes() {
  torvo::GameState s;
  torvo::InitGameState(s);
  for (int i = 0; i < torvo::kRosterSlots; ++i)
    torvo::SetField(s.slots[i].name, "戦士"_sj + std::to_string(i));
  // This replaces the abilities set by InitGameState, so it has to come after that call.
  s.slots[6].ability = {160, 40, 0, 0, 0, 0, 0};
  return torvo::RosterBytes(s);
}

std::string SecondLine(const std::string& text) {
  // When there is no line break, npos + 1 wraps to 0 and the whole text is returned. For
  // "ab\ncd\n" from is 3, the next break is at 5, and the two characters "cd" come back.
  std::size_t from = text.find('\n') + 1;
  return text.substr(from, text.find('\n', from) - from);
}

TEST(PracticeCli, CoachAndTraineeFromTheRosterOrTheOptions) {
  struct Case {
    std::vector<std::string> options;
    const char* vs_line;
  } cases[] = {
      {{}, u8"　　★戦士1　ｖｓ　戦士0★"},
      {{"--coach", "4"}, u8"　　★戦士0　ｖｓ　戦士4★"},
      {{"--trainee", "5"}, u8"　　★戦士5　ｖｓ　戦士0★"},
      {{"--trainee", "0", "--coach", "9"}, u8"　　★戦士0　ｖｓ　戦士9★"},
  };
  // All four cases share this folder, so every run has to replace MOGI_LOG.TXT; a log that was
  // appended to would fail the comparison from the second case on.
  GameDir dir;
  dir.Write("FDATA.DAT", PracticeRosterBytes());
  for (const Case& c : cases) {
    std::vector<std::string> args = {"--dir", dir.str(), "--seed", "3", "practice"};
    args.insert(args.end(), c.options.begin(), c.options.end());
    auto r = RunCli(args);
    ASSERT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(SecondLine(r.out), U8(c.vs_line));
    EXPECT_TRUE(r.out.ends_with(U8(u8"\n\n＊練習試合終了＊\n"))) << r.out;
    // The log holds what was printed, in CP932 with CR LF.
    std::string crlf;
    for (char ch : r.out) crlf += ch == '\n' ? std::string("\r\n") : std::string(1, ch);
    EXPECT_EQ(dir.Read("MOGI_LOG.TXT"), torvo::Utf8ToSjis(crlf).value());
  }
  EXPECT_EQ(dir.Read("FDATA.DAT"), PracticeRosterBytes());  // the terminal saves no choice
}

TEST(PracticeCli, TraineeWithoutHitPointsLosesAtOnceByteForByte) {
  GameDir dir;
  dir.Write("FDATA.DAT", PracticeRosterBytes());
  // No seed is given: the bout ends before anyone acts, so chance has no part in the text and it
  // can be compared in full. Detail 0 leaves out the profile lines.
  auto r = RunCli({"--dir", dir.str(), "practice", "--trainee", "6", "--detail", "0"});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(r.out, U8(u8"-------------------------------------------\n"
                      u8"　　★戦士6　ｖｓ　戦士0★\n"
                      u8"\n\n\n"
                      u8"　　＝＝＝Ｔｏｒｖｏ！！！＝＝＝\n"
                      u8"\n"
                      u8"戦士6は負けてしまった\n"
                      u8"\n\n"
                      u8"＊練習試合終了＊\n"));
  // Adjacent literals are joined before the suffix applies, so _sj converts the whole text,
  // including the pieces that do not carry it.
  EXPECT_EQ(dir.Read("MOGI_LOG.TXT"),
            "-------------------------------------------\r\n"
            "　　★戦士6　ｖｓ　戦士0★\r\n"_sj
            "\r\n\r\n\r\n"
            "　　＝＝＝Ｔｏｒｖｏ！！！＝＝＝\r\n"_sj
            "\r\n"
            "戦士6は負けてしまった\r\n"_sj
            "\r\n\r\n"
            "＊練習試合終了＊\r\n"_sj);
}

TEST(PracticeCli, SameSeedSameBoutAndDetailFromTheOption) {
  GameDir dir;
  dir.Write("FDATA.DAT", PracticeRosterBytes());
  auto a = RunCli({"--dir", dir.str(), "--seed", "11", "practice"});
  auto b = RunCli({"--dir", dir.str(), "--seed", "11", "practice"});
  ASSERT_EQ(a.exit_code, 0) << a.err;
  EXPECT_EQ(a.out, b.out);
  EXPECT_NE(a.out.find(U8(u8"戦士1　・プロフィール未登録・謎の人物・\n")), std::string::npos);
  // The same bout again, now without details, so the profile text that the default run printed
  // must be gone.
  auto none = RunCli({"--dir", dir.str(), "--seed", "11", "practice", "--detail", "0"});
  ASSERT_EQ(none.exit_code, 0) << none.err;
  EXPECT_EQ(none.out.find(U8(u8"プロフィール")), std::string::npos);
}

TEST(PracticeCli, RefusedChoicesAndAnUnwritableLog) {
  GameDir dir;
  dir.Write("FDATA.DAT", PracticeRosterBytes());
  // The roster's coach is warrior 0, so choosing 0 as trainee would set him against himself, and
  // the message has to name the coach.
  auto same = RunCli({"--dir", dir.str(), "practice", "--trainee", "0"});
  EXPECT_EQ(same.exit_code, 1);
  EXPECT_NE(same.err.find("coach"), std::string::npos);
  // Slots run from 0 to 9, and these are the nearest values outside on either side.
  for (const char* bad : {"10", "-1"}) {
    auto r = RunCli({"--dir", dir.str(), "practice", "--coach", bad});
    EXPECT_NE(r.exit_code, 0) << bad;
  }
  // This covers all three refused runs above and has to stand before the next step, which creates
  // an entry of that very name.
  EXPECT_FALSE(dir.Exists("MOGI_LOG.TXT"));

  // A directory in the place of the log makes opening it for writing fail whatever rights the user
  // has.
  std::filesystem::create_directory(dir.path() / "MOGI_LOG.TXT");
  auto r = RunCli({"--dir", dir.str(), "practice"});
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_NE(r.err.find(U8(u8"ファイル MOGI_LOG.TXT を作成できません")), std::string::npos);
  // The bout is still printed to its end; the log that could not be written shows only in the exit
  // code and the error text.
  EXPECT_NE(r.out.find(U8(u8"＊練習試合終了＊")), std::string::npos);
}

}  // namespace
