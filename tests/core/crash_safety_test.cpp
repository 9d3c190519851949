// Saves killed at random moments: every file is then the old or the new one, never damaged, and
// the next start leaves no temporary file behind.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <map>
#include <random>
#include <set>

#include "arena/match_series.h"
#include "arena/opponent_list.h"
#include "attachment/attachment.h"
#include "certificate/news_sheet.h"
#include "core/bout_test_support.h"
#include "core/test_support.h"
#include "files/roster_file.h"
#include "files/start_up.h"
#include "files/whole_write.h"
#include "records/match_record.h"
#include "records/record_folder.h"
#include "state/sjis_literal.h"

using torvo::operator""_sj;
using torvo_test::kDefaultAbilities;
using torvo_test::TempFolder;

namespace {

// The next start of the game clears every temporary file the killed saves left behind.
void ExpectNoTemporariesAfterStartUp(const TempFolder& folder) {
  torvo::GameState state = torvo_test::StateIn(folder);
  torvo_test::RecordingBox box;
  torvo_test::FixedClock clock;
  torvo::StartUp(state, box, clock);
  torvo::ClearCutWrites(state.program_dir);
  for (const auto& e : std::filesystem::recursive_directory_iterator(folder.path()))
    EXPECT_FALSE(torvo::IsTemporaryFileName(e.path().filename().string())) << e.path();
}

}  // namespace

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
        for (const auto& name : names)
          torvo::WriteGameFile(state.program_dir, name, versions[n % 2]);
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
  ExpectNoTemporariesAfterStartUp(folder);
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
  bool log_written = torvo::WriteGameFile(state.program_dir, "ALL_LOG.TXT", std::string(5000, 'x'));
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

namespace {

// Strikes for 36 or more, takes 2 a strike: the own side wins every match 5-0, so every match
// also restores the attachment.
constexpr std::array<int, 6> kChampion = {160, 160, 1000, 0, 160, 0};

torvo::GameState ArenaState(const TempFolder& folder, std::uint32_t seed) {
  torvo::GameState s = torvo_test::StateIn(folder, seed);
  for (int p = 0; p < 5; ++p) torvo_test::SetAbilities(s, p, kChampion);
  torvo::SetField(s.own_party_name, "ドラゴン隊"_sj);
  s.arena_speed = 3;
  s.bgm_index = -1;
  torvo::ReloadOpponents(s);
  return s;
}

void PlayMatch(torvo::GameState& s) {
  torvo_test::RecordingMatchView view;
  view.wants_text = false;
  torvo_test::RecordingBox box;
  torvo_test::FixedClock clock;
  torvo::RunMatch(s, view.Match(&box), clock);
}

}  // namespace

// Real matches killed at random moments: the log, the news sheet and the restored attachment are
// each an old or a new whole file, and the next start clears the temporaries.
TEST(CrashSafety, KilledMatchesLeaveOldOrNewFiles) {
  TempFolder folder;
  const std::string prize(20000, 'p');
  {
    TempFolder sender_folder;
    sender_folder.Write("PRIZE.TXT", prize);
    torvo::GameState sender = torvo_test::StateIn(sender_folder, 77);
    torvo::SetField(sender.own_party_name, "ライバル隊"_sj);
    torvo::SetField(sender.party_file_name, "RIVAL.PFD");
    for (int p = 0; p < 5; ++p) torvo_test::SetAbilities(sender, p, kDefaultAbilities);
    torvo_test::RecordingBox box;
    ASSERT_EQ(torvo::CreateAttachment(sender, box, "PRIZE.TXT", 1), 0);
    for (const char* name : {"RIVAL.PFD", "RIVAL.Q7S"})
      std::filesystem::copy(sender_folder.path() / name, folder.path() / name);
  }
  // Every whole version a file can have: the old one, and what each of two seeded matches
  // writes, the news sheet's head and its sheet before the seal included.
  std::map<std::string, std::set<std::string>> versions = {
      {"ALL_LOG.TXT", {"old log"}}, {"PT_NEWS.TXT", {"old news"}}, {"PRIZE.TXT", {"old", prize}}};
  const std::uint32_t seeds[2] = {5, 6};
  // The kills fall anywhere within two matches' time (at most 50 ms), however fast this build
  // plays them.
  std::int64_t match_us = 1000;
  for (std::uint32_t seed : seeds) {
    TempFolder trial;
    for (const char* name : {"RIVAL.PFD", "RIVAL.Q7S"})
      std::filesystem::copy(folder.path() / name, trial.path() / name);
    torvo::GameState s = ArenaState(trial, seed);
    const auto started = std::chrono::steady_clock::now();
    PlayMatch(s);
    match_us =
        std::max<std::int64_t>(match_us, std::chrono::duration_cast<std::chrono::microseconds>(
                                             std::chrono::steady_clock::now() - started)
                                             .count());
    // Only the sealed sheet: a match cut short leaves the last genuine sheet in place.
    const std::string sealed = trial.Read("PT_NEWS.TXT");
    ASSERT_TRUE(torvo::CheckCertificateBytes(s, sealed));
    versions["PT_NEWS.TXT"].insert(sealed);
    ASSERT_EQ(torvo::ListRecords(trial.dir()).size(), 1u);
    versions["ALL_LOG.TXT"].insert(trial.Read("ALL_LOG.TXT"));
    ASSERT_EQ(trial.Read("PRIZE.TXT"), prize);
  }
  folder.Write("ALL_LOG.TXT", "old log");
  folder.Write("PT_NEWS.TXT", "old news");
  folder.Write("PRIZE.TXT", "old");

  std::mt19937 random(13);
  int kills = 0;
  for (int round = 0; round < 200; ++round) {
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      for (int n = 0;; ++n) {
        torvo::GameState s = ArenaState(folder, seeds[n % 2]);
        PlayMatch(s);
      }
    }
    const auto window = static_cast<std::uint32_t>(std::min<std::int64_t>(2 * match_us, 50000));
    ::usleep(static_cast<useconds_t>(200 + random() % window));
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    kills += WIFSIGNALED(status);
    for (const auto& [name, whole] : versions) {
      std::string bytes = folder.Read(name);
      ASSERT_TRUE(whole.count(bytes))
          << name << " damaged after kill " << round << " (" << bytes.size() << " bytes)";
    }
    // Every match record is whole.
    if (std::filesystem::exists(folder.path() / "records"))
      for (const auto& e : std::filesystem::directory_iterator(folder.path() / "records"))
        if (!torvo::IsTemporaryFileName(e.path().filename().string())) {
          ASSERT_TRUE(torvo::ReadRecordFile(e.path().string()).record) << e.path();
        }
  }
  EXPECT_EQ(kills, 200);
  ExpectNoTemporariesAfterStartUp(folder);
}
