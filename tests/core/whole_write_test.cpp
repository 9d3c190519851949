// Files replaced whole or not at all, and the temporary files of cut writes removed at start-up.
#include "files/whole_write.h"

#include <gtest/gtest.h>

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

TEST(WholeWrite, StartUpRemovesTemporaryFilesOfCutWritesOnly) {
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
  StartUp(s, box, clock);
  for (const auto& name : stale)
    EXPECT_FALSE(std::filesystem::exists(folder.path() / name)) << name;
  for (const auto& name : kept) EXPECT_EQ(folder.Read(name), "kept") << name;
  EXPECT_TRUE(std::filesystem::is_directory(folder.path() / "dir.tmp-abcdef"));
}
