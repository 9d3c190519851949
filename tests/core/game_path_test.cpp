#include "files/game_path.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "core/bout_test_support.h"
#include "core/test_support.h"
#include "files/start_up.h"
#include "state/sjis_literal.h"

using torvo::operator""_sj;

using namespace torvo;
using torvo_test::StateIn;
using torvo_test::TempFolder;
using torvo_test::RecordingBox;
using torvo_test::FixedClock;

TEST(GameFolder, BareNamesOnlyAndAPathLimit) {
  TempFolder folder;
  GameState s = StateIn(folder);
  for (const char* bad : {"", ".", "..", "../FDATA.DAT", "a/b", "/etc/passwd"})
    EXPECT_FALSE(GamePath(s, bad)) << bad;
  EXPECT_TRUE(GamePath(s, "FDATA.DAT"));
  s.program_dir = "/" + std::string(510, 'x') + "/";
  EXPECT_FALSE(GamePath(s, "FDATA.DAT"));
  // 511 bytes in all is the longest path there may be.
  s.program_dir = "/" + std::string(500, 'x') + "/";
  EXPECT_TRUE(GamePath(s, "FDATA.DAT"));
  EXPECT_FALSE(GamePath(s, "FDATA.DATA"));
}

TEST(GameFolder, NamesAreFoundWithoutRegardToCase) {
  TempFolder folder;
  folder.Write("abc.pfd", "x");
  GameState s = StateIn(folder);
  auto f = OpenInProgramDir(s, "ABC.PFD", "rb");
  EXPECT_TRUE(f);
  EXPECT_FALSE(OpenInProgramDir(s, "ABD.PFD", "rb"));
}

TEST(GameFolder, SameFileNameIgnoresTheCaseOfLettersOnly) {
  const struct {
    const char* a;
    const char* b;
    bool same;
  } rows[] = {{"rival.pfd", "RIVAL.PFD", true},
              {"Rival.Pfd", "rIVAL.pFD", true},
              {"RIVAL.PFD", "RIVAL.PFE", false},
              {"RIVAL.PFD", "RIVAL.PF", false},
              {"\x83\x41.PFD", "\x83\x41.pfd", true},    // ア
              {"\x83\x41.PFD", "\x83\x61.PFD", false}};  // ア and ヂ differ in a trail byte
  for (const auto& r : rows) EXPECT_EQ(torvo::SameFileName(r.a, r.b), r.same) << r.a << " " << r.b;
}

TEST(GameFolder, JapaneseNamesAreUtf8OnDisk) {
  TempFolder folder;
  GameState s = StateIn(folder);
  ASSERT_TRUE(WriteGameFile(s, "勇者.PFD"_sj, "data"));
  EXPECT_TRUE(std::filesystem::exists(folder.path() / u8"勇者.PFD"));
  EXPECT_EQ(ReadGameFile(s, "勇者.PFD"_sj), "data");
  EXPECT_EQ(ListGameFiles(s, ".PFD"), std::vector<std::string>{"勇者.PFD"_sj});
}

TEST(GameFolder, ListingTakesRegularVisibleFilesInNameOrder) {
  TempFolder folder;
  for (const char* name : {"b.PFD", "A.pfd", ".hidden.PFD", "c.PFDX", "PFD", "z.txt"})
    folder.Write(name, "x");
  std::filesystem::create_directory(folder.path() / "dir.PFD");
  GameState s = StateIn(folder);
  EXPECT_EQ(ListGameFiles(s, ".PFD"), (std::vector<std::string>{"A.pfd", "b.PFD"}));
  EXPECT_FALSE(OpenInProgramDir(s, "dir.PFD", "rb"));
}

TEST(GameFolder, WholeWritesLeaveNoTemporaryFiles) {
  TempFolder folder;
  GameState s = StateIn(folder);
  ASSERT_TRUE(WriteGameFile(s, "X.DAT", "one"));
  ASSERT_TRUE(WriteGameFile(s, "X.DAT", "two"));
  EXPECT_EQ(folder.Read("X.DAT"), "two");
  int files = 0;
  for (auto& e : std::filesystem::directory_iterator(folder.path())) files += e.is_regular_file();
  EXPECT_EQ(files, 1);
}

TEST(GameFolder, StartUpRemovesTemporaryFilesOfCutWritesOnly) {
  TempFolder folder;
  const std::vector<std::string> stale = {"TORVO.DAT.tmp-a1B2c3", "X.PFD.tmp-ZZZZZZ",
                                          "ALL_LOG.TXT.tmp-000000"};
  const std::vector<std::string> kept = {"TORVO.DAT", "notes.tmp-abc", "a.tmp-abcdefg",
                                         "a.tmp-ab.def", ".tmp-abcdef", "b.tmp_abcdef"};
  for (const auto& name : stale) folder.Write(name, "torn");
  for (const auto& name : kept) folder.Write(name, "kept");
  std::filesystem::create_directory(folder.path() / "dir.tmp-abcdef");
  GameState s = StateIn(folder);
  RecordingBox box;
  FixedClock clock;
  StartUp(s, box, clock);
  for (const auto& name : stale) EXPECT_FALSE(std::filesystem::exists(folder.path() / name)) << name;
  for (const auto& name : kept) EXPECT_EQ(folder.Read(name), "kept") << name;
  EXPECT_TRUE(std::filesystem::is_directory(folder.path() / "dir.tmp-abcdef"));
}

// Inexact look-ups in an unchanged folder share one listing; a file added later is still found.
TEST(GameFolder, InexactLookUpsSeeFilesAddedAfterAnEarlierLookUp) {
  TempFolder folder;
  folder.Write("Old.PFD", "x");
  // The folder last changed long ago, so its listing may be kept.
  timespec old_times[2] = {{1'000'000'000, 0}, {1'000'000'000, 0}};
  ASSERT_EQ(::utimensat(AT_FDCWD, folder.dir().c_str(), old_times, 0), 0);
  GameState s = StateIn(folder);
  EXPECT_EQ(GamePath(s, "OLD.PFD"), folder.dir() + "Old.PFD");
  EXPECT_EQ(GamePath(s, "OLD.PFD"), folder.dir() + "Old.PFD");
  folder.Write("New.PFD", "y");
  EXPECT_EQ(GamePath(s, "NEW.PFD"), folder.dir() + "New.PFD");
  std::filesystem::remove(folder.path() / "Old.PFD");
  EXPECT_EQ(GamePath(s, "OLD.PFD"), folder.dir() + "OLD.PFD");
}

TEST(GameFolder, ProgramDirIsTheExecutablesFolder) {
  GameState s;
  SetProgramDir(s, "/opt/torvo/game/torvo");
  EXPECT_EQ(s.program_dir, "/opt/torvo/game/");
}

TEST(GameFolder, FilesCanBeCreatedOnlyWhereAProbeFileCanBeMade) {
  TempFolder writable;
  TempFolder locked;
  std::filesystem::permissions(
      locked.path(), std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
  const struct {
    std::string dir;
    bool can;
    bool only_without_root;  // root creates files in a folder whose bits forbid it
  } rows[] = {{writable.dir(), true, false},
              {locked.dir(), false, true},
              {writable.dir() + "missing/", false, false},
              {"/proc/self/", false, false}};  // no file can be made there, not even by root
  for (const auto& r : rows) {
    if (r.only_without_root && ::geteuid() == 0) continue;
    EXPECT_EQ(CanCreateFilesIn(r.dir), r.can) << r.dir;
  }
  std::filesystem::permissions(locked.path(), std::filesystem::perms::owner_all);
  EXPECT_TRUE(std::filesystem::is_empty(writable.path()));  // the probe is removed at once
}

TEST(GameFolder, PerUserFolderFollowsXdgDataHomeThenHome) {
  const struct {
    const char* xdg;
    const char* home;
    const char* folder;
  } rows[] = {{"/x/data", "/home/ai", "/x/data/torvo/"},
              {"/x/data/", "/home/ai", "/x/data/torvo/"},
              {nullptr, "/home/ai", "/home/ai/.local/share/torvo/"},
              {"", "/home/ai", "/home/ai/.local/share/torvo/"},
              {"relative/data", "/home/ai", "/home/ai/.local/share/torvo/"},
              {nullptr, nullptr, ""},
              {nullptr, "relative", ""}};
  for (const auto& r : rows)
    EXPECT_EQ(PerUserGameFolder(r.xdg, r.home), r.folder)
        << (r.xdg ? r.xdg : "(unset)") << " " << (r.home ? r.home : "(unset)");
}

TEST(GameFolder, WritableExecutableFolderStaysTheGameFolder) {
  TempFolder exe, data;
  GameFolders f = ChooseGameFolders(exe.dir(), data.path().c_str(), "/nonexistent");
  EXPECT_EQ(f.game_dir, exe.dir());
  EXPECT_EQ(f.shipped_dir, "");
  EXPECT_FALSE(std::filesystem::exists(data.path() / "torvo"));  // nothing made on the side
}

TEST(GameFolder, UnwritableExecutableFolderSendsThePlayersFilesToThePerUserFolder) {
  TempFolder data;
  // A folder no one can create files in, root included.
  const std::string exe = "/proc/self/";
  const std::string xdg = (data.path() / "deep" / "share").string();
  GameFolders f = ChooseGameFolders(exe, xdg.c_str(), "/nonexistent");
  EXPECT_EQ(f.game_dir, xdg + "/torvo/");
  EXPECT_EQ(f.shipped_dir, exe);
  ASSERT_TRUE(std::filesystem::is_directory(xdg + "/torvo"));
  // Made private to the user, parents included.
  EXPECT_EQ(std::filesystem::status(xdg + "/torvo").permissions(),
            std::filesystem::perms::owner_all);
  EXPECT_EQ(std::filesystem::status(data.path() / "deep").permissions(),
            std::filesystem::perms::owner_all);

  // Without a per-user folder to be had the executable's folder stays, and saves there fail.
  GameFolders none = ChooseGameFolders(exe, nullptr, nullptr);
  EXPECT_EQ(none.game_dir, exe);
  EXPECT_EQ(none.shipped_dir, "");
}

TEST(GameFolder, ShippedFilesAreTakenFromThePerUserFolderFirstThenFromTheShippedFolder) {
  TempFolder user, shipped;
  shipped.Write("BGM_TITL.CFG", "shipped titles");
  shipped.Write("torvo_m1.mid",
                "shipped tune");  // found without regard to case, as in the game folder
  shipped.Write("FDATA.DAT", "not the player's roster");
  std::filesystem::create_directory(shipped.path() / "help");
  shipped.Write("help/index.html", "shipped help");
  GameState s = StateIn(user);
  s.shipped_dir = shipped.dir();

  EXPECT_EQ(ReadGameFile(s, "BGM_TITL.CFG"), "shipped titles");
  EXPECT_EQ(ReadGameFile(s, "TORVO_M1.MID"), "shipped tune");
  EXPECT_EQ(GameReadPath(s, "TORVO_M1.MID"), shipped.dir() + "torvo_m1.mid");
  // Only what the game ships comes from there: the player's files are the per-user folder's.
  EXPECT_FALSE(ReadGameFile(s, "FDATA.DAT"));
  EXPECT_EQ(ShippedFilePath(s, "help/index.html"), shipped.dir() + "help/index.html");
  // Writes never go to the shipped folder.
  EXPECT_EQ(GamePath(s, "BGM_TITL.CFG"), user.dir() + "BGM_TITL.CFG");

  user.Write("BGM_TITL.CFG", "the player's titles");
  std::filesystem::create_directory(user.path() / "help");
  user.Write("help/index.html", "the player's help");
  EXPECT_EQ(ReadGameFile(s, "BGM_TITL.CFG"), "the player's titles");
  EXPECT_EQ(ShippedFilePath(s, "help/index.html"), user.dir() + "help/index.html");
  EXPECT_EQ(ShippedFolder(s, "help/index.html"), user.dir());

  // Without a shipped folder everything is the game folder's, as it always was.
  s.shipped_dir.clear();
  EXPECT_EQ(ReadGameFile(s, "TORVO_M1.MID"), std::nullopt);
  EXPECT_EQ(ShippedFilePath(s, "hub.png"), user.dir() + "hub.png");
}
