// The match history of a folder of N records: the first refresh (every record read whole and
// played again) and a refresh with nothing changed, each against the listing of the same folder
// from its headers alone, measured in the same run. The first shows what checking every record
// costs; the second that an unchanged folder costs a listing again.
//
//   records_bench [records]     default 2000
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "arena/match_series.h"
#include "arena/opponent_list.h"
#include "arena/record_history.h"
#include "files/party_file.h"
#include "state/clock.h"

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point from) {
  return std::chrono::duration<double>(Clock::now() - from).count();
}

// A clock standing at one second of 2026, stepping a second each call, so every record of the
// folder has a date of its own.
class SteppingClock : public torvo::Clock {
 public:
  std::uint64_t UptimeMilliseconds() override { return 0; }
  torvo::CalendarTime Now() override {
    const int s = step_++;
    return {2026, 12, 16, 3, (s / 3600) % 24, (s / 60) % 60, s % 60};
  }

 private:
  int step_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
  const int count = argc > 1 ? std::atoi(argv[1]) : 2000;
  const std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                    ("torvo-records-bench-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const std::string game_dir = dir.string() + "/";
  {
    torvo::GameState rival;
    rival.program_dir = game_dir;
    rival.seeds = torvo::SeedSource(5);
    torvo::InitGameState(rival);
    torvo::SetField(rival.party_file_name, "RIVAL.PFD");
    torvo::WritePartyFile(rival);
    torvo::GameState s;
    s.program_dir = game_dir;
    s.seeds = torvo::SeedSource(7);
    torvo::InitGameState(s);
    torvo::ReloadOpponents(s);
    SteppingClock clock;
    for (int i = 0; i < count; ++i) torvo::RunMatch(s, {}, clock);
  }

  auto start = Clock::now();
  const std::size_t listed = torvo::ListRecords(game_dir).size();
  const double listing = Seconds(start);
  torvo::RecordHistory history(game_dir);
  start = Clock::now();
  history.Refresh();
  const double first = Seconds(start);
  start = Clock::now();
  const std::size_t relisted = torvo::ListRecords(game_dir).size();
  const double listing_again = Seconds(start);
  start = Clock::now();
  history.Refresh();
  const double again = Seconds(start);
  int counted = 0;
  for (const torvo::RecordEntry& e : history.entries()) counted += e.standing.Counts();

  std::printf("%zu records (%zu listed again), %d sound\n", listed, relisted, counted);
  std::printf("headers only:           %8.1f ms\n", listing * 1e3);
  std::printf("first refresh, checked: %8.1f ms  (%.1fx the listing, %.0f us a record)\n",
              first * 1e3, first / listing, first * 1e6 / static_cast<double>(listed));
  std::printf("headers only again:     %8.1f ms\n", listing_again * 1e3);
  std::printf("refresh, none changed:  %8.1f ms  (%.2fx the listing)\n", again * 1e3,
              again / listing_again);
  std::filesystem::remove_all(dir);
  return counted == count ? 0 : 1;
}
