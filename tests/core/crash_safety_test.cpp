// Saves killed at random moments: every file is then the old or the new one, never damaged, and
// the next start leaves no temporary file behind.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <random>

#include "core/bout_test_support.h"
#include "core/test_support.h"
#include "state/game_folder.h"
#include "state/start_up.h"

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
