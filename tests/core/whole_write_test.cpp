// Files replaced whole or not at all, and the temporary files of cut writes removed at start-up.
#include "files/whole_write.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <ctime>
#include <filesystem>

#include "core/bout_test_support.h"
#include "core/test_support.h"
#include "files/start_up.h"

using namespace torvo;
using torvo_test::FixedClock;
using torvo_test::RecordingBox;
using torvo_test::StateIn;
using torvo_test::TempFolder;

TEST(WholeWrite, WholeWritesLeaveNoTemporaryFiles) {
  TempFolder folder;
  GameState s = StateIn(folder);
  ASSERT_TRUE(WriteGameFile(s.program_dir, "X.DAT", "one"));
  ASSERT_TRUE(WriteGameFile(s.program_dir, "X.DAT", "two"));
  EXPECT_EQ(folder.Read("X.DAT"), "two");
  int files = 0;
  for (auto& e : std::filesystem::directory_iterator(folder.path())) files += e.is_regular_file();
  EXPECT_EQ(files, 1);
}

// A roster kept elsewhere and linked into the game folder: the link stays and the file it names
// is what changes, keeping its mode. A link to a read-only file is refused; a link that names
// nothing is replaced by the file.
TEST(WholeWrite, ALinkIsWrittenThroughAndStays) {
  namespace fs = std::filesystem;
  TempFolder game, elsewhere;
  GameState s = StateIn(game);
  elsewhere.Write("FDATA.DAT", "old");
  ::chmod((elsewhere.path() / "FDATA.DAT").c_str(), 0640);
  fs::create_symlink(elsewhere.path() / "FDATA.DAT", game.path() / "FDATA.DAT");
  ASSERT_TRUE(WriteGameFile(s.program_dir, "FDATA.DAT", "new"));
  EXPECT_TRUE(fs::is_symlink(game.path() / "FDATA.DAT"));
  EXPECT_EQ(elsewhere.Read("FDATA.DAT"), "new");
  struct stat st {};
  ASSERT_EQ(::stat((elsewhere.path() / "FDATA.DAT").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  auto entries = [](const fs::path& dir) {
    return std::distance(fs::directory_iterator(dir), fs::directory_iterator());
  };
  EXPECT_EQ(entries(game.path()), 1);
  EXPECT_EQ(entries(elsewhere.path()), 1);

  ::chmod((elsewhere.path() / "FDATA.DAT").c_str(), 0444);
  EXPECT_FALSE(WriteGameFile(s.program_dir, "FDATA.DAT", "newer"));
  EXPECT_EQ(elsewhere.Read("FDATA.DAT"), "new");
  ::chmod((elsewhere.path() / "FDATA.DAT").c_str(), 0644);

  fs::create_symlink(elsewhere.path() / "GONE.DAT", game.path() / "GONE.DAT");
  ASSERT_TRUE(WriteGameFile(s.program_dir, "GONE.DAT", "here"));
  EXPECT_FALSE(fs::is_symlink(game.path() / "GONE.DAT"));
  EXPECT_EQ(game.Read("GONE.DAT"), "here");
  EXPECT_FALSE(fs::exists(elsewhere.path() / "GONE.DAT"));
}

TEST(WholeWrite, ClearCutWritesRemovesTemporaryFilesOfCutWritesOnly) {
  TempFolder folder;
  const std::vector<std::string> stale = {"TORVO.DAT.tmp-a1B2c3", "X.PFD.tmp-ZZZZZZ",
                                          "ALL_LOG.TXT.tmp-000000"};
  const std::vector<std::string> kept = {"TORVO.DAT",    "notes.tmp-abc", "a.tmp-abcdefg",
                                         "a.tmp-ab.def", ".tmp-abcdef",   "b.tmp_abcdef"};
  for (const auto& name : stale) folder.Write(name, "torn");
  for (const auto& name : kept) folder.Write(name, "kept");
  std::filesystem::create_directory(folder.path() / "dir.tmp-abcdef");
  GameState s = StateIn(folder);
  RecordingBox box;
  FixedClock clock;
  // The hub's start-up alone leaves them: they may be another running copy's writes under way.
  StartUp(s, box, clock);
  for (const auto& name : stale) EXPECT_EQ(folder.Read(name), "torn") << name;
  ClearCutWrites(s.program_dir);
  for (const auto& name : stale)
    EXPECT_FALSE(std::filesystem::exists(folder.path() / name)) << name;
  for (const auto& name : kept) EXPECT_EQ(folder.Read(name), "kept") << name;
  EXPECT_TRUE(std::filesystem::is_directory(folder.path() / "dir.tmp-abcdef"));
}

// The records folders are listed only when they may hold a cut write: after a start that found
// them clean, a write cut short in each (a process killed while it writes a record) is still
// removed at the next start, and the records stay.
TEST(WholeWrite, ACutWriteInARecordsFolderIsClearedAfterTheFolderWasFoundClean) {
  namespace fs = std::filesystem;
  TempFolder folder;
  GameState s = StateIn(folder);
  const std::vector<std::string> folders = {"records/", "records/received/", "records/mail/"};
  for (const auto& f : folders) {
    fs::create_directories(folder.path() / f);
    folder.Write(f + "20261216-153005.TVR", "record");
  }
  // A minute on, every folder's change time is settled, so the start notes them all.
  const std::int64_t later = ::time(nullptr) + 60;
  ClearCutWrites(s.program_dir, later);
  const std::string notes = folder.Read(kClearedFoldersFileName);
  for (const auto& f : folders) EXPECT_NE(notes.find(f + "\t"), std::string::npos) << notes;

  for (const auto& f : folders) {
    const std::string path = folder.dir() + f + "20261217-100000.TVR";
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      FileStager stager;
      if (stager.Open(path)) stager.Write(std::string(5000, 'x'));
      ::raise(SIGKILL);  // the write is cut short before it is finished
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status));
  }
  auto temporaries = [&](const std::string& f) {
    int n = 0;
    for (auto& e : fs::directory_iterator(folder.path() / f))
      n += IsTemporaryFileName(e.path().filename().string());
    return n;
  };
  for (const auto& f : folders) ASSERT_EQ(temporaries(f), 1) << f;

  ClearCutWrites(s.program_dir, later + 60);
  for (const auto& f : folders) {
    EXPECT_EQ(temporaries(f), 0) << f;
    EXPECT_EQ(folder.Read(f + "20261216-153005.TVR"), "record") << f;
  }
}

namespace {

mode_t ModeOf(const std::filesystem::path& path) {
  struct stat st {};
  EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
  return st.st_mode & 07777;
}

// The folder's entries, to see that a refused write left no temporary file.
int EntryCount(const TempFolder& folder) {
  int entries = 0;
  for ([[maybe_unused]] auto& e : std::filesystem::directory_iterator(folder.path())) ++entries;
  return entries;
}

}  // namespace

// A file without any write bit is the player's "keep this": refused for every user, root included
// (these tests run as root too, where the kernel would let any write through). A replaced file
// keeps its permission bits; a new one gets 0644.
TEST(WholeWrite, ReadOnlyFilesAreRefusedAndReplacedFilesKeepTheirMode) {
  const struct {
    int mode;  // -1: no file yet
    bool written;
    mode_t mode_after;
  } rows[] = {{0444, false, 0444}, {0400, false, 0400}, {0000, false, 0000},
              {0555, false, 0555}, {0600, true, 0600},  {0640, true, 0640},
              {0755, true, 0755},  {0200, true, 0200},  {-1, true, 0644}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.mode);
    TempFolder folder;
    GameState s = StateIn(folder);
    const auto path = folder.path() / "X.DAT";
    if (row.mode >= 0) {
      folder.Write("X.DAT", "old");
      std::filesystem::permissions(path, static_cast<std::filesystem::perms>(row.mode));
    }
    {
      FileStager stager;
      EXPECT_EQ(stager.Open(path.string()), row.written);
      if (!row.written) {
        EXPECT_EQ(EntryCount(folder), 1);  // refused before any temporary file
      }
    }
    EXPECT_EQ(WriteGameFile(s.program_dir, "X.DAT", "new"), row.written);
    EXPECT_EQ(ModeOf(path), row.mode_after);
    EXPECT_EQ(EntryCount(folder), 1);
    ::chmod(path.c_str(), 0600);  // to read it back, whoever runs the test
    EXPECT_EQ(folder.Read("X.DAT"), row.written ? "new" : "old");
  }
}

TEST(WholeWrite, StagedFileIsNotPutOverAFileMadeReadOnlyMeanwhile) {
  TempFolder folder;
  GameState s = StateIn(folder);
  folder.Write("X.DAT", "old");
  StagedFile staged = StageGameFile(s.program_dir, "X.DAT", "new");
  ASSERT_TRUE(staged);
  std::filesystem::permissions(folder.path() / "X.DAT", std::filesystem::perms::owner_read);
  EXPECT_FALSE(staged.Commit());
  EXPECT_EQ(folder.Read("X.DAT"), "old");
  EXPECT_EQ(ModeOf(folder.path() / "X.DAT"), 0400u);
  EXPECT_EQ(EntryCount(folder), 1);
}

// Root replacing a player's file leaves it the player's; a user who may not write a file (another
// user's 0644 file in a folder anyone may write) leaves it alone.
TEST(WholeWrite, OwnerKeptAndOtherUsersFilesLeftAlone) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to own files of two users";
  constexpr uid_t kPlayer = 54321;
  TempFolder folder;
  GameState s = StateIn(folder);
  const auto path = folder.path() / "X.DAT";
  folder.Write("X.DAT", "old");
  ASSERT_EQ(::chown(path.c_str(), kPlayer, kPlayer), 0);
  ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
  ASSERT_TRUE(WriteGameFile(s.program_dir, "X.DAT", "new"));
  struct stat st {};
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_uid, kPlayer);
  EXPECT_EQ(st.st_gid, kPlayer);
  EXPECT_EQ(st.st_mode & 07777, 0640u);

  ASSERT_EQ(::chmod(folder.path().c_str(), 0777), 0);
  ASSERT_EQ(::chmod(path.c_str(), 0644), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // Someone else: the file is the player's and only the player may write it.
    if (::setgid(kPlayer + 1) != 0 || ::setuid(kPlayer + 1) != 0) ::_exit(2);
    ::_exit(WriteGameFile(s.program_dir, "X.DAT", "other") ? 1 : 0);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
  EXPECT_EQ(folder.Read("X.DAT"), "new");
  EXPECT_EQ(EntryCount(folder), 1);
}
