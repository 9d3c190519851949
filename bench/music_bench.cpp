// music_bench: how fast the game's synthesizer renders its tunes, and what share of one CPU
// core looping music costs while the game runs.
//
// Run on demand: build/bench/music_bench [seconds of playback to measure, default 5]
// Every figure is also given against a baseline measured in the same run: the synthesizer
// rendering a piece of silence of the same length (render), and the player rendering silence at
// the pace of a sound card (playback), so a slower or busier machine does not change the ratios.
#include <sys/resource.h>
#include <time.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>

#include "audio/fluid_player.h"

namespace {

double Now() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return ts.tv_sec + ts.tv_nsec / 1e9;
}

double CpuSeconds() {
  timespec ts{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
  return ts.tv_sec + ts.tv_nsec / 1e9;
}

// A standard MIDI file that is silent for the given whole seconds (default tempo, 480 ticks).
std::string SilentPiece(int seconds) {
  std::uint32_t ticks = static_cast<std::uint32_t>(seconds) * 960;
  std::string vlq;
  for (std::uint32_t v = ticks, first = 1; first || v; v >>= 7, first = 0) {
    vlq.insert(vlq.begin(), static_cast<char>((v & 0x7F) | (first ? 0 : 0x80)));
  }
  std::string body = vlq + std::string("\xFF\x2F\x00", 3);
  return std::string("MThd\0\0\0\6\0\0\0\1\x01\xE0", 14) + "MTrk" +
         std::string{0, 0, 0, static_cast<char>(body.size())} + body;
}

struct Speed {
  double audio_seconds = 0;
  double wall_seconds = 0;
  double Ratio() const { return audio_seconds / wall_seconds; }
};

Speed Render(const std::string& path) {
  double start = Now();
  torvo::RenderResult r =
      torvo::RenderMidiFile(path, 1, 0.0, [](const float*, const float*, int) {});
  Speed s{static_cast<double>(r.frames) / torvo::kSampleRate, Now() - start};
  if (r.result != torvo::OpenResult::kOpened) {
    std::fprintf(stderr, "cannot render %s\n", path.c_str());
    std::exit(1);
  }
  return s;
}

// CPU share of one core while the player renders at real-time pace for the given seconds.
double PlaybackCpuShare(const std::string& path, double seconds, bool play) {
  torvo::FluidPlayer player([](std::function<void()>) {}, torvo::AudioOutput::kOffline, true);
  if (player.Open(path) != torvo::OpenResult::kOpened) std::exit(1);
  player.Rewind();
  if (play) player.Play();
  double wall = Now(), cpu = CpuSeconds();
  std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
  return (CpuSeconds() - cpu) / (Now() - wall);
}

}  // namespace

int main(int argc, char** argv) {
  double seconds = argc > 1 ? std::atof(argv[1]) : 5.0;
  const std::string assets = std::string(TORVO_ASSETS) + "/";
  const char* tunes[] = {"TORVO_M1.MID", "TORVO_M2.MID", "TORVO_M3.MID", "TORVO_M4.MID",
                         "TORVO_M5.MID", "TORVO_M6.MID", "TORVO_M7.MID", "TORVO_M8.MID",
                         "TORVO_F1.MID", "TORVO_F2.MID"};
  const std::string silence = "/tmp/torvo-music-bench-silence.mid";
  std::ofstream(silence, std::ios::binary) << SilentPiece(60);

  Speed base = Render(silence);
  std::printf("render (offline, one core)\n");
  std::printf("  %-13s %8.1f x real time  (baseline)\n", "silence", base.Ratio());
  Speed total;
  for (const char* name : tunes) {
    Speed s = Render(assets + name);
    total.audio_seconds += s.audio_seconds;
    total.wall_seconds += s.wall_seconds;
    std::printf("  %-13s %8.1f x real time  %5.2f of baseline  (%5.1f s of music)\n", name,
                s.Ratio(), s.Ratio() / base.Ratio(), s.audio_seconds);
  }
  std::printf("  %-13s %8.1f x real time  %5.2f of baseline\n", "all tunes", total.Ratio(),
              total.Ratio() / base.Ratio());

  std::printf("playback at real-time pace, %.0f s each\n", seconds);
  double idle = PlaybackCpuShare(silence, seconds, false);
  double arena = PlaybackCpuShare(assets + "TORVO_F1.MID", seconds, true);
  double calm = PlaybackCpuShare(assets + "TORVO_M3.MID", seconds, true);
  std::printf("  %-13s %6.1f %% of one core  (baseline: idle synthesizer)\n", "idle", idle * 100);
  std::printf("  %-13s %6.1f %% of one core  %5.2f x baseline\n", "TORVO_F1.MID", arena * 100,
              arena / idle);
  std::printf("  %-13s %6.1f %% of one core  %5.2f x baseline\n", "TORVO_M3.MID", calm * 100,
              calm / idle);
  std::remove(silence.c_str());
  return 0;
}
