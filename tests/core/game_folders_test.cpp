// The folders the game uses: the executable's folder or the per-user folder, and where the
// shipped files are taken from.
#include "files/game_folders.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>

#include "core/test_support.h"
#include "files/game_path.h"
#include "files/whole_write.h"

using namespace torvo;
using torvo_test::StateIn;
using torvo_test::TempFolder;

TEST(GameFolders, ProgramDirIsTheExecutablesFolder) {
  EXPECT_EQ(ExecutableFolder("/opt/torvo/game/torvo"), "/opt/torvo/game/");
  EXPECT_EQ(ExecutableFolder("torvo"), "./");
}

TEST(GameFolders, FilesCanBeCreatedOnlyWhereAProbeFileCanBeMade) {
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

TEST(GameFolders, PerUserFolderFollowsXdgDataHomeThenHome) {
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

TEST(GameFolders, WritableExecutableFolderStaysTheGameFolder) {
  TempFolder exe, data;
  GameFolders f = ChooseGameFolders(exe.dir(), data.path().c_str(), "/nonexistent");
  EXPECT_EQ(f.game_dir, exe.dir());
  EXPECT_EQ(f.shipped_dir, "");
  EXPECT_FALSE(std::filesystem::exists(data.path() / "torvo"));  // nothing made on the side
}

// Programs that moved to PREFIX/lib/torvo find the player's files where an earlier install of the
// same prefix kept them, PREFIX/share/torvo, until the folder beside them has a roster of its own.
TEST(GameFolders, ProgramsMovedToLibKeepTheEarlierInstallsGameFolder) {
  TempFolder prefix, data;
  const std::filesystem::path lib = prefix.path() / "lib" / "torvo";
  const std::filesystem::path share = prefix.path() / "share" / "torvo";
  std::filesystem::create_directories(lib);
  std::filesystem::create_directories(share);
  const std::string exe = lib.string() + "/";
  const std::string earlier = prefix.dir() + "share/torvo/";
  // No roster anywhere: a new install plays beside its programs.
  EXPECT_EQ(ChooseGameFolders(exe, data.path().c_str(), "/nonexistent").game_dir, exe);
  prefix.Write("share/torvo/FDATA.DAT", "roster");
  GameFolders f = ChooseGameFolders(exe, data.path().c_str(), "/nonexistent");
  EXPECT_EQ(f.game_dir, earlier);
  EXPECT_EQ(f.shipped_dir, "");
  // Once the programs' folder has a roster, it is the game folder.
  prefix.Write("lib/torvo/FDATA.DAT", "roster");
  EXPECT_EQ(ChooseGameFolders(exe, data.path().c_str(), "/nonexistent").game_dir, exe);
  // Another folder's name is not taken for an earlier install.
  EXPECT_EQ(torvo::EarlierInstallFolder(prefix.dir() + "share/torvo/"), "");
}

TEST(GameFolders, UnwritableExecutableFolderSendsThePlayersFilesToThePerUserFolder) {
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

TEST(GameFolders, ShippedFilesAreTakenFromThePerUserFolderFirstThenFromTheShippedFolder) {
  TempFolder user, shipped;
  shipped.Write("BGM_TITL.CFG", "shipped titles");
  shipped.Write("torvo_m1.mid",
                "shipped tune");  // found without regard to case, as in the game folder
  shipped.Write("FDATA.DAT", "not the player's roster");
  std::filesystem::create_directory(shipped.path() / "help");
  shipped.Write("help/index.html", "shipped help");
  GameState s = StateIn(user);
  s.shipped_dir = shipped.dir();

  EXPECT_EQ(ReadGameFile(FoldersOf(s), "BGM_TITL.CFG"), "shipped titles");
  EXPECT_EQ(ReadGameFile(FoldersOf(s), "TORVO_M1.MID"), "shipped tune");
  EXPECT_EQ(GameReadPath(FoldersOf(s), "TORVO_M1.MID"), shipped.dir() + "torvo_m1.mid");
  // Only what the game ships comes from there: the player's files are the per-user folder's.
  EXPECT_FALSE(ReadGameFile(FoldersOf(s), "FDATA.DAT"));
  EXPECT_EQ(ShippedFilePath(FoldersOf(s), "help/index.html"), shipped.dir() + "help/index.html");
  // Writes never go to the shipped folder.
  EXPECT_EQ(GamePath(s.program_dir, "BGM_TITL.CFG"), user.dir() + "BGM_TITL.CFG");

  user.Write("BGM_TITL.CFG", "the player's titles");
  std::filesystem::create_directory(user.path() / "help");
  user.Write("help/index.html", "the player's help");
  EXPECT_EQ(ReadGameFile(FoldersOf(s), "BGM_TITL.CFG"), "the player's titles");
  EXPECT_EQ(ShippedFilePath(FoldersOf(s), "help/index.html"), user.dir() + "help/index.html");
  EXPECT_EQ(ShippedFolder(FoldersOf(s), "help/index.html"), user.dir());

  // Without a shipped folder everything is the game folder's, as it always was.
  s.shipped_dir.clear();
  EXPECT_EQ(ReadGameFile(FoldersOf(s), "TORVO_M1.MID"), std::nullopt);
  EXPECT_EQ(ShippedFilePath(FoldersOf(s), "hub.png"), user.dir() + "hub.png");
}

namespace {

// The path, extended to exactly `bytes` bytes by components short enough for any file system (the
// last never empty, so no trailing slash is trimmed away).
std::string DeepFolderName(std::string path, std::size_t bytes) {
  while (path.size() < bytes) {
    const std::size_t left = bytes - path.size();
    const std::size_t part = left <= 201 ? left - 1 : std::min<std::size_t>(200, left - 3);
    path += "/" + std::string(part, 'd');
  }
  return path;
}

}  // namespace

TEST(GameFolders, APerUserFolderWhoseFilesReachThePathLimitIsUsedOneByteLongerIsNot) {
  TempFolder data;
  const std::string exe = "/proc/self/";  // no file can be made there
  // "<XDG_DATA_HOME>/torvo/" of 510 bytes: a one-byte name makes a path of exactly 511 bytes.
  const std::string fits = DeepFolderName(data.dir() + "a", kMaxPathBytes - 1 - 7);
  GameFolders f = ChooseGameFolders(exe, fits.c_str(), nullptr);
  ASSERT_EQ(f.game_dir, fits + "/torvo/");
  ASSERT_EQ(f.game_dir.size(), kMaxPathBytes - 1);
  EXPECT_EQ(f.shipped_dir, exe);
  EXPECT_TRUE(std::filesystem::is_directory(f.game_dir));
  EXPECT_EQ(GamePath(f.game_dir, "A"), f.game_dir + "A");
  ASSERT_TRUE(WriteGameFile(f.game_dir, "A", "saved"));
  EXPECT_EQ(ReadGameFile(f, "A"), "saved");
  EXPECT_EQ(GamePath(f.game_dir, "AB"), std::nullopt);
  EXPECT_FALSE(WriteGameFile(f.game_dir, "AB", "saved"));
  EXPECT_FALSE(std::filesystem::exists(f.game_dir + "AB"));

  // One byte longer, no game file could fit: the executable's folder stays, nothing is made.
  const std::string beyond = DeepFolderName(data.dir() + "b", kMaxPathBytes - 7);
  GameFolders none = ChooseGameFolders(exe, beyond.c_str(), nullptr);
  EXPECT_EQ(none.game_dir, exe);
  EXPECT_EQ(none.shipped_dir, "");
  EXPECT_FALSE(std::filesystem::exists(data.dir() + "b"));
}
