// torvo-cli csv export and csv check.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include "cli/cli_runner.h"
#include "files/roster_csv.h"
#include "files/roster_file.h"
#include "state/sjis_literal.h"

using torvo::operator""_sj;

using cli_test::RunCli;

namespace {

// Writes the roster to FDATA.DAT and returns the state it came from, so a test can work out the
// expected CSV in process and compare it with what the CLI makes of the file.
torvo::GameState SavedRoster(const cli_test::Folder& folder) {
  torvo::GameState s;
  s.program_dir = folder.str() + "/";
  torvo::InitGameState(s);
  torvo::SetField(s.slots[2].name, "魔女 ベラ"_sj);
  // The six abilities add up to 200, the total that csv check asks for.
  s.slots[2].ability = {20, 20, 30, 60, 20, 50, 0};
  folder.Write("FDATA.DAT", torvo::RosterBytes(s));
  return s;
}

}  // namespace

TEST(CsvCli, ExportAppendsTheRosterFilesWarriors) {
  cli_test::Folder folder;
  torvo::GameState s = SavedRoster(folder);
  // Both exports go to the same name. The second has to append, so the file ends up holding the
  // block twice.
  for (int n = 0; n < 2; ++n) {
    auto run = RunCli({"--dir", folder.str(), "csv", "export", "team.csv"});
    ASSERT_EQ(run.exit_code, 0) << run.err;
  }
  EXPECT_EQ(folder.Read("team.csv"), torvo::RosterCsvBlock(s) + torvo::RosterCsvBlock(s));
  EXPECT_NE(folder.Read("team.csv").find("\"魔女 ベラ\",\"20\",\"20\",\"30\",\"60\""_sj),
            std::string::npos);

  auto bad = RunCli({"--dir", folder.str(), "csv", "export", folder.str() + "/no/such/dir.csv"});
  EXPECT_EQ(bad.exit_code, 1);
  EXPECT_NE(bad.err.find("cannot write"), std::string::npos);
}

TEST(CsvCli, CheckNamesTheFirstFaultAndChangesNothing) {
  cli_test::Folder folder;
  SavedRoster(folder);
  std::string roster = folder.Read("FDATA.DAT");
  auto good =
      RunCli({"--dir", folder.str(), "csv", "check", TORVO_TEST_DATA "/csv_spreadsheet.csv"});
  EXPECT_EQ(good.exit_code, 0) << good.err;
  EXPECT_NE(good.out.find("10 records"), std::string::npos);

  // The first record sums to 40+30+40+30+30+31 = 201, reported at field 7, the last ability; it
  // also stops after field 8, but the sum is the fault named. The last CSV is one complete record
  // of 19 fields, so the fault lies at the start of record 2.
  struct Case {
    std::string csv;
    const char* report;
  } cases[] = {
      {"x,40,30,40,30,30,31,p\r\n", "record 1, field 7 (mp): abilities sum to 201, not 200"},
      {"x,40,30,40,30,30,30,p,s,w,l,a1,a2,a3,a4,m1,m2,m3,1\r\ny,+1", "record 2, field 2 (at)"},
      {"x,40,30,40,30,30,30,p,s,w,l,a1,a2,a3,a4,m1,123456789,m3,1\r\n",
       "record 1, field 17 (magic_name 2): text longer than its limit"},
      {"x,40,30,40,30,30,30,p,s,w,l,a1,a2,a3,a4,m1,m2,m3,1\r\n",
       "record 2, field 1 (name): missing"},
  };
  for (const Case& c : cases) {
    folder.Write("in.csv", c.csv);
    auto run = RunCli({"--dir", folder.str(), "csv", "check", "in.csv"});
    EXPECT_EQ(run.exit_code, 1);
    EXPECT_NE(run.err.find(c.report), std::string::npos) << run.err;
    // The checked CSV itself must stay as it was too, not just the roster.
    EXPECT_EQ(folder.Read("in.csv"), c.csv);
  }
  // Compared after the good file and all the faulty ones, so neither outcome may touch the roster.
  EXPECT_EQ(folder.Read("FDATA.DAT"), roster);

  auto missing = RunCli({"--dir", folder.str(), "csv", "check", "none.csv"});
  EXPECT_EQ(missing.exit_code, 1);
  EXPECT_NE(missing.err.find("cannot read"), std::string::npos);
}

TEST(CsvCli, ImportSavesTheRosterFileAndAFailedOneChangesNothing) {
  cli_test::Folder folder;
  auto run =
      RunCli({"--dir", folder.str(), "csv", "import", TORVO_TEST_DATA "/csv_spreadsheet.csv"});
  ASSERT_EQ(run.exit_code, 0) << run.err;
  EXPECT_NE(run.out.find("imported 10 warriors into " + folder.str() + "/FDATA.DAT"),
            std::string::npos)
      << run.out;
  // The saved file is read back with the game's own loader, so the result does not rest on the
  // CLI's message alone.
  torvo::GameState read;
  read.program_dir = folder.str() + "/";
  torvo::InitGameState(read);
  ASSERT_EQ(torvo::LoadRoster(read), 1);
  EXPECT_EQ(torvo::FieldText(read.slots[0].name), "剣士アルド"_sj);
  // The class follows from the imported abilities 60, 30, 30, 20, 40, 20: 武闘家.
  EXPECT_EQ(read.slots[0].ability.class_code, 10);

  // Taken after the good import, so the failed one has ten imported warriors to leave alone.
  const std::string roster = folder.Read("FDATA.DAT");
  folder.Write("bad.csv", "only,one,record\r\n");
  auto bad = RunCli({"--dir", folder.str(), "csv", "import", "bad.csv"});
  EXPECT_EQ(bad.exit_code, 1);
  EXPECT_NE(bad.err.find("ＣＳＶ人物ファイルの内容が不適切です"), std::string::npos) << bad.err;
  EXPECT_NE(bad.err.find("the roster file is unchanged"), std::string::npos) << bad.err;
  EXPECT_EQ(folder.Read("FDATA.DAT"), roster);
}

TEST(CsvCli, GameAndDirCannotBeGivenTogether) {
  cli_test::Folder folder;
  auto run = RunCli({"--game", "--dir", folder.str(), "roster", "show"});
  EXPECT_NE(run.exit_code, 0);
  EXPECT_NE(run.err.find("excludes"), std::string::npos) << run.err;
}
