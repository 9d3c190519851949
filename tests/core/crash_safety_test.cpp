// Saves killed at random moments: every file is then the old or the new one, never damaged, and
// the next start leaves no temporary file behind.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <random>

#include "core/bout_test_support.h"
#include "core/test_support.h"
#include "state/game_folder.h"
#include "state/roster_file.h"
#include "state/sjis_literal.h"
#include "state/start_up.h"

using torvo::operator""_sj;
using torvo_test::TempFolder;

TEST(CrashSafety, KilledSavesLeaveOldOrNewFilesAndStartUpClearsTheirTemporaries) {
  TempFolder folder;
  const std::vector<std::string> names = {"FDATA.DAT", "MYPARTY.PFD", "ALL_LOG.TXT", "PT_NEWS.TXT"};
  // Two whole versions of each file, of different sizes, so that a torn one shows.
  const std::string versions[2] = {std::string(3000, 'a'), std::string(70000, 'b')};
  for (const auto& name : names) folder.Write(name, versions[0]);
  std::mt19937 random(11);
  int kills = 0;
  for (int round = 0; round < 300; ++round) {
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      torvo::GameState state = torvo_test::StateIn(folder);
      for (int n = 0;; ++n)
        for (const auto& name : names) torvo::WriteGameFile(state, name, versions[n % 2]);
    }
    ::usleep(200 + random() % 3000);
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    kills += WIFSIGNALED(status);
    for (const auto& name : names) {
      std::string bytes = folder.Read(name);
      ASSERT_TRUE(bytes == versions[0] || bytes == versions[1])
          << name << " damaged after kill " << round << " (" << bytes.size() << " bytes)";
    }
  }
  EXPECT_EQ(kills, 300);
  torvo::GameState state = torvo_test::StateIn(folder);
  torvo_test::RecordingBox box;
  torvo_test::FixedClock clock;
  torvo::StartUp(state, box, clock);
  for (const auto& e : std::filesystem::directory_iterator(folder.path()))
    EXPECT_FALSE(torvo::IsTemporaryFileName(e.path().filename().string())) << e.path();
}

// A disk that is full once a file would grow past 1,000 bytes, as the file size limit makes it.
TEST(FullDisk, SavesThatDoNotFitLeaveTheOldFilesAndSaySo) {
  TempFolder folder;
  torvo::GameState state = torvo_test::StateIn(folder);
  torvo_test::RecordingBox box;
  ASSERT_EQ(torvo::SaveRoster(state, box), 0);
  const std::string old_roster = folder.Read(torvo::kRosterFileName);
  folder.Write("ALL_LOG.TXT", "old log");
  torvo::SetField(state.slots[0].name, "新しい名前"_sj);
  rlimit old_limit{};
  ::getrlimit(RLIMIT_FSIZE, &old_limit);
  auto old_handler = std::signal(SIGXFSZ, SIG_IGN);
  rlimit small = old_limit;
  small.rlim_cur = 1000;
  ::setrlimit(RLIMIT_FSIZE, &small);
  int saved = torvo::SaveRoster(state, box);
  bool log_written = torvo::WriteGameFile(state, "ALL_LOG.TXT", std::string(5000, 'x'));
  ::setrlimit(RLIMIT_FSIZE, &old_limit);
  std::signal(SIGXFSZ, old_handler);
  EXPECT_EQ(saved, -1);
  EXPECT_FALSE(log_written);
  ASSERT_EQ(box.shown.size(), 1u);
  EXPECT_EQ(box.shown[0].text, "人物ファイルが書けません"_sj);
  EXPECT_EQ(folder.Read(torvo::kRosterFileName), old_roster);
  EXPECT_EQ(folder.Read("ALL_LOG.TXT"), "old log");
  for (const auto& e : std::filesystem::directory_iterator(folder.path()))
    EXPECT_FALSE(torvo::IsTemporaryFileName(e.path().filename().string())) << e.path();
}
