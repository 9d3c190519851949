// torvo-cli check: the verdict and the line under it on sealed, edited, mailed and missing
// sheets, as the check screen shows them.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "cli/cli_runner.h"
#include "cli/match_cli_support.h"

using cli_test::RunCli;
using fight_cli::GameDir;
using fight_cli::U8;

namespace {

// Plays one match to get a genuine sheet, changes copies of it in known ways, then compares the
// exit code and the whole stdout for each case. A failed match ends the test at once, because the
// copies are built from the sheet it writes.
TEST(CheckCli, VerdictReasonAndExitCode) {
  GameDir dir;
  dir.CopyFixture("fight_rival.PFD");
  ASSERT_EQ(RunCli({"--dir", dir.str(), "--seed", "2", "match", "fight_rival.PFD"}).exit_code, 0);
  std::string sheet = dir.Read("PT_NEWS.TXT");
  // Swaps the single byte at offset 40 for X: bytes 0 to 39 and 41 onward stay as they are, so the
  // length is unchanged and only the content can give the edit away.
  dir.Write("EDITED.TXT", sheet.substr(0, 40) + "X" + sheet.substr(41));
  // One added line end is a change that check can undo, so this copy still exits with 0; under
  // --strict the same file exits with 1.
  dir.Write("EXTRA.TXT", sheet + "\r\n");
  // Two added line ends are more than check undoes, so this copy is refused even without --strict.
  dir.Write("TWO.TXT", sheet + "\r\n\r\n");
  const std::string genuine = U8(u8"◎このファイルは通信対戦の正式認定書です\n");
  const std::string refused = U8(u8"×このファイルは正式認定書ではありません\n");
  const struct {
    std::vector<std::string> args;
    int code;
    // Compared in full, so the --strict refusal must also print no reason line under the verdict.
    std::string out;
  } rows[] = {
      {{"--dir", dir.str(), "check", "PT_NEWS.TXT"}, 0, genuine},
      {{"check", dir.str() + "/PT_NEWS.TXT"}, 0, genuine},
      {{"--dir", dir.str(), "check", "EDITED.TXT"},
       1,
       refused + U8(u8"本文か認定番号が書き換えられています\n")},
      {{"--dir", dir.str(), "check", "EXTRA.TXT"},
       0,
       genuine + U8(u8"メールで変えられた所（最後に足された改行）を元に戻すと正式認定書です\n")},
      {{"--dir", dir.str(), "check", "TWO.TXT"},
       1,
       refused + U8(u8"認定番号の行の後ろに改行や文字が足されています\n")},
      {{"--dir", dir.str(), "check", "NONE.TXT"}, 1, refused + U8(u8"ファイルを読めません\n")},
      // The check alone, undoing nothing.
      {{"--dir", dir.str(), "check", "--strict", "EXTRA.TXT"}, 1, refused},
      {{"--dir", dir.str(), "check", "--strict", "PT_NEWS.TXT"}, 0, genuine},
  };
  for (const auto& row : rows) {
    auto r = RunCli(row.args);
    EXPECT_EQ(r.exit_code, row.code) << row.args.back();
    EXPECT_EQ(r.out, row.out) << row.args.back();
  }

  // The JSON form carries verdict and reason as separate strings, without the line ends that the
  // plain output has.
  auto json = RunCli({"--dir", dir.str(), "check", "--json", "EXTRA.TXT"});
  ASSERT_EQ(json.exit_code, 0) << json.err;
  const nlohmann::json j = nlohmann::json::parse(json.out);
  EXPECT_EQ(j["file"], "EXTRA.TXT");
  EXPECT_TRUE(j["genuine"].get<bool>());
  EXPECT_EQ(j["verdict"], U8(u8"◎このファイルは通信対戦の正式認定書です"));
  EXPECT_EQ(j["reason"],
            U8(u8"メールで変えられた所（最後に足された改行）を元に戻すと正式認定書です"));
  EXPECT_EQ(j["undone"], nlohmann::json::array({"final-line-end"}));
  EXPECT_EQ(j["faults"], nlohmann::json::array());
}

// What real mail clients made of one match's sheet (data/mail/README.md): check and verify read
// it alike, and verify compares the sheet once the mail's changes are undone.
TEST(CheckCli, MailedSheetsCheckAndVerifyAlike) {
  GameDir dir;
  for (const char* f : {"PT_NEWS.TXT", "lf.munpack.TXT", "lf-newline-added.ripmime.TXT",
                        "iso2022jp-lf.munpack.TXT", "MATCH.TVR"})
    dir.CopyFixture(std::string("mail/") + f);
  const struct {
    const char* file;
    // Compared as an ordered array, so "lf" has to come before "final-line-end". Braces around
    // plain strings build a JSON array, but empty braces would build null, hence array() in the
    // first row.
    nlohmann::json undone;
  } rows[] = {
      {"PT_NEWS.TXT", nlohmann::json::array()},
      {"lf.munpack.TXT", {"lf"}},
      {"lf-newline-added.ripmime.TXT", {"lf", "final-line-end"}},
      {"iso2022jp-lf.munpack.TXT", {"iso-2022-jp", "lf"}},
  };
  for (const auto& row : rows) {
    auto check = RunCli({"--dir", dir.str(), "check", "--json", row.file});
    EXPECT_EQ(check.exit_code, 0) << row.file << check.err;
    const nlohmann::json c = nlohmann::json::parse(check.out);
    EXPECT_TRUE(c["genuine"].get<bool>()) << row.file;
    EXPECT_EQ(c["undone"], row.undone) << row.file;

    // Each form of the sheet is held against the same match record, so the mail's changes alone
    // must not alter the verdict.
    auto verify = RunCli({"--dir", dir.str(), "verify", "--json", row.file, "MATCH.TVR"});
    EXPECT_EQ(verify.exit_code, 0) << row.file << verify.out << verify.err;
    const nlohmann::json v = nlohmann::json::parse(verify.out);
    EXPECT_EQ(v["verdict"], "verified") << row.file;
    // The same reading: check's JSON is verify's "sheet" but for the file name.
    nlohmann::json same = c;
    // Works on a copy of check's JSON; apart from "file", a key or value that differs on either
    // side fails the comparison.
    same.erase("file");
    EXPECT_EQ(v["sheet"], same) << row.file;
  }
}

}  // namespace
