// The real FluidSynth player, rendering offline on its own thread (there need be no sound card):
// shipped tunes open and play, damaged files fail to open, and every play gets exactly one
// end-of-play notification, delivered on the thread that drains the queue.
#include "audio/fluid_player.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <deque>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <thread>

#include "core/test_support.h"
#include "music/background_music.h"
#include "state/sjis_literal.h"

using torvo::operator""_sj;

namespace {

using torvo::AudioOutput;
using torvo::FluidPlayer;
using torvo::OpenResult;
using namespace std::chrono_literals;

// The shipped tunes, from the source tree (found from the test data's folder: __FILE__ is relative
// when a compiler cache rewrites the paths).
const std::string kAssets =
    (std::filesystem::path(TORVO_TEST_DATA).parent_path().parent_path() / "assets/").string();

// The user-interface thread's event queue: the player posts from its rendering thread, the test
// runs the tasks on its own thread.
class UiQueue {
 public:
  torvo::PostToUi Poster() {
    return [this](std::function<void()> task) {
      std::lock_guard lock(mu_);
      tasks_.push_back(std::move(task));
      cv_.notify_all();
    };
  }
  // Runs queued tasks until count have run or the time is up; returns how many ran.
  int Run(int count, std::chrono::milliseconds within) {
    int ran = 0;
    auto until = std::chrono::steady_clock::now() + within;
    while (ran < count) {
      std::unique_lock lock(mu_);
      if (!cv_.wait_until(lock, until, [this] { return !tasks_.empty(); })) break;
      auto task = std::move(tasks_.front());
      tasks_.pop_front();
      lock.unlock();
      task();
      ++ran;
    }
    return ran;
  }

 private:
  std::mutex mu_;
  std::condition_variable cv_;
  std::deque<std::function<void()>> tasks_;
};

// Half a second: a C4 quarter note at the default tempo.
std::string ShortPiece() {
  std::string body("\x00\xC0\x00\x00\x90\x3C\x64\x83\x60\x80\x3C\x00\x00\xFF\x2F\x00", 16);
  return std::string("MThd\0\0\0\6\0\0\0\1\x01\xE0", 14) + "MTrk" +
         std::string{0, 0, 0, static_cast<char>(body.size())} + body;
}

class FluidPlayerTest : public testing::Test {
 protected:
  void SetUp() override {
    if (!torvo::FindSoundFont()) GTEST_SKIP() << "no General MIDI sound font installed";
    folder.Write("SHORT.MID", ShortPiece());
    folder.Write("BAD.MID", "MT but garbage after the two bytes");
    player.SetNotify([this] { ++notified; });
  }
  torvo_test::TempFolder folder;
  UiQueue ui;
  FluidPlayer player{ui.Poster(), AudioOutput::kOffline};
  int notified = 0;
};

TEST_F(FluidPlayerTest, EveryShippedTuneOpensAndPlaysUntilStopped) {
  for (const char* name :
       {"TORVO_M1.MID", "TORVO_M2.MID", "TORVO_M3.MID", "TORVO_M4.MID", "TORVO_M5.MID",
        "TORVO_M6.MID", "TORVO_M7.MID", "TORVO_M8.MID", "TORVO_F1.MID", "TORVO_F2.MID"}) {
    SCOPED_TRACE(name);
    ASSERT_EQ(player.Open(kAssets + name), OpenResult::kOpened);
    EXPECT_TRUE(player.IsOpen());
    std::uint64_t before = player.RenderedFrames();
    player.Rewind();
    player.Play();
    while (player.RenderedFrames() < before + torvo::kSampleRate) std::this_thread::yield();
    EXPECT_EQ(ui.Run(1, 0ms), 0) << "a tune of a minute or more is still playing after one second";
    player.Stop();
    EXPECT_EQ(ui.Run(2, 100ms), 1);
  }
  EXPECT_EQ(notified, 10);
}

TEST_F(FluidPlayerTest, DamagedOrMissingFilesFailToOpen) {
  EXPECT_EQ(player.Open(folder.dir() + "BAD.MID"), OpenResult::kUnplayable);
  EXPECT_FALSE(player.IsOpen());
  EXPECT_EQ(player.Open(folder.dir() + "NONE.MID"), OpenResult::kUnplayable);
  EXPECT_EQ(player.Open(folder.dir()), OpenResult::kUnplayable);
  player.Play();
  EXPECT_EQ(ui.Run(1, 200ms), 0) << "nothing open, nothing played";
}

TEST_F(FluidPlayerTest, OneNotificationPerPlayWhetherItEndsOrIsCutShort) {
  ASSERT_EQ(player.Open(folder.dir() + "SHORT.MID"), OpenResult::kOpened);
  player.Rewind();
  player.Play();
  player.Play();  // already playing: no second play
  EXPECT_EQ(ui.Run(2, 500ms), 1);
  EXPECT_GE(player.RenderedFrames(), torvo::kSampleRate / 2u);
  // Played to the end: Play without a rewind ends again at once.
  player.Rewind();
  player.Play();
  player.Close();
  player.Close();
  EXPECT_EQ(ui.Run(3, 500ms), 1);
  EXPECT_FALSE(player.IsOpen());
  EXPECT_EQ(notified, 2);
}

TEST_F(FluidPlayerTest, TheMusicControlLoopsAndSwitchesOnTheRealPlayer) {
  torvo::GameState state = torvo_test::StateIn(folder);
  for (int i = 0; i < torvo::kMusicPieces; ++i) state.music_files[i] = "SHORT.MID";
  folder.Write("TORVO_M1.MID", ShortPiece());
  torvo_test::RecordingBox box;
  torvo::BackgroundMusic music(state, player, box);
  music.StartUp();
  ASSERT_TRUE(music.music_playing());
  // Three ends of the half-second piece, each starting it again.
  EXPECT_EQ(ui.Run(3, 5000ms), 3);
  EXPECT_TRUE(music.music_playing());
  music.PlayMusic(torvo::kArenaPiece);
  EXPECT_EQ(ui.Run(1, 2000ms), 1) << "the stopped play's notification starts the new piece";
  music.NoMusic();
  EXPECT_EQ(ui.Run(1, 1000ms), 1);
  EXPECT_EQ(ui.Run(1, 1000ms), 0) << "no music after \"ＢＧＭは不要\""_sj;
  EXPECT_TRUE(box.shown.size() <= 1u);  // at most the roster-save report of a read-only folder
}

TEST(FluidPlayerDevice, WithoutASoundCardOpenFailsAtOnce) {
  UiQueue ui;
  FluidPlayer player(ui.Poster(), AudioOutput::kSoundDevice);
  auto start = std::chrono::steady_clock::now();
  OpenResult r = player.Open(kAssets + "TORVO_M1.MID");
  if (r == OpenResult::kOpened) GTEST_SKIP() << "this machine has a sound device";
  EXPECT_TRUE(r == OpenResult::kNoDevice || r == OpenResult::kNoSoundFont);
  EXPECT_LT(std::chrono::steady_clock::now() - start, 2s);
  EXPECT_FALSE(player.IsOpen());
}

}  // namespace
