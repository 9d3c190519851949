// torvo-cli check: the verdict on sealed, edited and missing sheets.
#include <gtest/gtest.h>

#include "cli/cli_runner.h"
#include "cli/match_cli_support.h"

using cli_test::RunCli;
using fight_cli::GameDir;
using fight_cli::U8;

namespace {

// A match has to run first, since that is what writes PT_NEWS.TXT; the other sheets are built from
// it, and NONE.TXT is left unwritten.
TEST(CheckCli, VerdictAndExitCode) {
  GameDir dir;
  dir.CopyFixture("fight_rival.PFD");
  ASSERT_EQ(RunCli({"--dir", dir.str(), "--seed", "2", "match", "fight_rival.PFD"}).exit_code, 0);
  std::string sheet = dir.Read("PT_NEWS.TXT");
  // Swaps the byte at offset 40 for an X and keeps the length, so only the content differs.
  // EXTRA.TXT keeps the whole sheet and gains one CR LF at the end.
  dir.Write("EDITED.TXT", sheet.substr(0, 40) + "X" + sheet.substr(41));
  dir.Write("EXTRA.TXT", sheet + "\r\n");
  const struct {
    std::vector<std::string> args;
    int code;
    const char* verdict;
  } rows[] = {
      {{"--dir", dir.str(), "check", "PT_NEWS.TXT"},
       0,
       u8"◎このファイルは通信対戦の正式認定書です\n"},
      {{"check", dir.str() + "/PT_NEWS.TXT"}, 0, u8"◎このファイルは通信対戦の正式認定書です\n"},
      {{"--dir", dir.str(), "check", "EDITED.TXT"},
       1,
       u8"×このファイルは正式認定書ではありません\n"},
      {{"--dir", dir.str(), "check", "EXTRA.TXT"},
       1,
       u8"×このファイルは正式認定書ではありません\n"},
      {{"--dir", dir.str(), "check", "NONE.TXT"},
       1,
       u8"×このファイルは正式認定書ではありません\n"}};
  for (const auto& row : rows) {
    auto r = RunCli(row.args);
    // The last argument is the sheet's name or path, which tells the rows apart in a failure.
    EXPECT_EQ(r.exit_code, row.code) << row.args.back();
    EXPECT_EQ(r.out, U8(row.verdict)) << row.args.back();
  }
}

}  // namespace
