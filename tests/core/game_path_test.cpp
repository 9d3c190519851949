// Game files named by bare CP932 names: found on disk in any letter case, opened, read and listed.
#include "files/game_path.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "core/test_support.h"
#include "files/whole_write.h"
#include "state/sjis_literal.h"

using torvo::operator""_sj;

using namespace torvo;
using torvo_test::StateIn;
using torvo_test::TempFolder;

TEST(GamePath, BareNamesOnlyAndAPathLimit) {
  TempFolder folder;
  GameState s = StateIn(folder);
  for (const char* bad : {"", ".", "..", "../FDATA.DAT", "a/b", "/etc/passwd"})
    EXPECT_FALSE(GamePath(s.program_dir, bad)) << bad;
  EXPECT_TRUE(GamePath(s.program_dir, "FDATA.DAT"));
  s.program_dir = "/" + std::string(510, 'x') + "/";
  EXPECT_FALSE(GamePath(s.program_dir, "FDATA.DAT"));
  // 511 bytes in all is the longest path there may be.
  s.program_dir = "/" + std::string(500, 'x') + "/";
  EXPECT_TRUE(GamePath(s.program_dir, "FDATA.DAT"));
  EXPECT_FALSE(GamePath(s.program_dir, "FDATA.DATA"));
}

TEST(GamePath, NamesAreFoundWithoutRegardToCase) {
  TempFolder folder;
  folder.Write("abc.pfd", "x");
  GameState s = StateIn(folder);
  auto f = OpenInProgramDir(FoldersOf(s), "ABC.PFD", "rb");
  EXPECT_TRUE(f);
  EXPECT_FALSE(OpenInProgramDir(FoldersOf(s), "ABD.PFD", "rb"));
}

TEST(GamePath, SameFileNameIgnoresTheCaseOfLettersOnly) {
  const struct {
    const char* a;
    const char* b;
    bool same;
  } rows[] = {{"rival.pfd", "RIVAL.PFD", true},       {"Rival.Pfd", "rIVAL.pFD", true},
              {"RIVAL.PFD", "RIVAL.PFE", false},      {"RIVAL.PFD", "RIVAL.PF", false},
              {"\x83\x41.PFD", "\x83\x41.pfd", true},    // ア
              {"\x83\x41.PFD", "\x83\x61.PFD", false}};  // ア and ヂ differ in a trail byte
  for (const auto& r : rows) EXPECT_EQ(torvo::SameFileName(r.a, r.b), r.same) << r.a << " " << r.b;
}

TEST(GamePath, JapaneseNamesAreUtf8OnDisk) {
  TempFolder folder;
  GameState s = StateIn(folder);
  ASSERT_TRUE(WriteGameFile(s.program_dir, "勇者.PFD"_sj, "data"));
  EXPECT_TRUE(std::filesystem::exists(folder.path() / u8"勇者.PFD"));
  EXPECT_EQ(ReadGameFile(FoldersOf(s), "勇者.PFD"_sj), "data");
  EXPECT_EQ(ListGameFiles(s.program_dir, ".PFD"), std::vector<std::string>{"勇者.PFD"_sj});
}

TEST(GamePath, ListingTakesRegularVisibleFilesInNameOrder) {
  TempFolder folder;
  for (const char* name : {"b.PFD", "A.pfd", ".hidden.PFD", "c.PFDX", "PFD", "z.txt"})
    folder.Write(name, "x");
  std::filesystem::create_directory(folder.path() / "dir.PFD");
  GameState s = StateIn(folder);
  EXPECT_EQ(ListGameFiles(s.program_dir, ".PFD"), (std::vector<std::string>{"A.pfd", "b.PFD"}));
  EXPECT_FALSE(OpenInProgramDir(FoldersOf(s), "dir.PFD", "rb"));
}

// Inexact look-ups in an unchanged folder share one listing; a file added later is still found.
TEST(GamePath, InexactLookUpsSeeFilesAddedAfterAnEarlierLookUp) {
  TempFolder folder;
  folder.Write("Old.PFD", "x");
  // The folder last changed long ago, so its listing may be kept.
  timespec old_times[2] = {{1'000'000'000, 0}, {1'000'000'000, 0}};
  ASSERT_EQ(::utimensat(AT_FDCWD, folder.dir().c_str(), old_times, 0), 0);
  GameState s = StateIn(folder);
  EXPECT_EQ(GamePath(s.program_dir, "OLD.PFD"), folder.dir() + "Old.PFD");
  EXPECT_EQ(GamePath(s.program_dir, "OLD.PFD"), folder.dir() + "Old.PFD");
  folder.Write("New.PFD", "y");
  EXPECT_EQ(GamePath(s.program_dir, "NEW.PFD"), folder.dir() + "New.PFD");
  std::filesystem::remove(folder.path() / "Old.PFD");
  EXPECT_EQ(GamePath(s.program_dir, "OLD.PFD"), folder.dir() + "OLD.PFD");
}
