// Game files named by bare CP932 names: found on disk in any letter case, opened, read and listed.
#include "files/game_path.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "arena/opponent_list.h"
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

namespace {

// The one bounded reader: nothing but a regular file is opened, so a FIFO, a device or a folder
// named like a game file never blocks a reader; a file is read up to the bound and no further.
TEST(RegularFileReader, RefusesWhatIsNoFileAndReadsNoMoreThanItsBound) {
  torvo_test::TempFolder folder;
  const std::string fifo = folder.dir() + "RIVAL.PFD";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  EXPECT_FALSE(torvo::ReadRegularFile(fifo, 100));
  EXPECT_FALSE(torvo::ReadRegularFile("/dev/zero", 100));
  EXPECT_FALSE(torvo::ReadRegularFile(folder.dir(), 100));
  EXPECT_FALSE(torvo::ReadRegularFile(folder.dir() + "NONE.PFD", 100));
  EXPECT_FALSE(torvo::StampOfRegularFile(fifo));

  const std::string bytes(200 * 1024, 'x');
  folder.Write("BIG.PFD", bytes);
  const struct {
    std::size_t bound, got;
  } rows[] = {{0, 0},
              {1, 1},
              {199 * 1024, 199 * 1024},
              {200 * 1024, 200 * 1024},
              {200 * 1024 + 1, 200 * 1024},
              {SIZE_MAX, 200 * 1024}};
  for (const auto& row : rows) {
    const std::optional<torvo::FileBytes> read =
        torvo::ReadRegularFile(folder.dir() + "BIG.PFD", row.bound);
    ASSERT_TRUE(read) << row.bound;
    EXPECT_EQ(read->bytes.size(), row.got) << row.bound;
    EXPECT_EQ(read->stamp, *torvo::StampOfRegularFile(folder.dir() + "BIG.PFD"));
  }
  // The game folder's own readers take the same road: the party files listed beside the FIFO.
  torvo::GameState state = torvo_test::StateIn(folder);
  torvo::SearchOpponents(state);
  EXPECT_EQ(state.opponents.count, 0);
  EXPECT_FALSE(torvo::ReadGameFile(torvo::FoldersOf(state), "RIVAL.PFD"));
}

}  // namespace
