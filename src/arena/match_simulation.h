// Many matches of the own line-up against the loaded opponent party, on several threads.
//
// Match i is seeded from (base_seed, i) alone, so the results do not depend on the number of
// threads. Each thread plays on its own copy of the prepared state. Every batch of simulated
// matches or bouts, whoever asks for it, runs through the one worker loop RunBatch.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <vector>

#include "arena/match_series.h"
#include "state/game_state.h"

namespace torvo {

struct SimulationSummary {
  int matches = 0;
  int own_wins = 0;
  std::int64_t bouts = 0;
  std::array<std::int64_t, kPartySize> own_bouts_won{};  // by line-up position, over all matches
  // Own warriors beaten by each opponent position, over all matches.
  std::array<std::int64_t, kPartySize> opponent_bouts_won{};
  // survivors[k]: matches that ended with k own warriors unbeaten (0 for every lost match).
  std::array<std::int64_t, kPartySize + 1> survivors{};
  bool cancelled = false;  // the run was stopped before all its matches were played

  int own_losses() const { return matches - own_wins; }
  double win_rate() const { return matches ? static_cast<double>(own_wins) / matches : 0.0; }
  double mean_bouts() const { return matches ? static_cast<double>(bouts) / matches : 0.0; }
  // The Wilson score interval of the win rate at 95%.
  std::array<double, 2> win_rate_interval() const;
  // The opponent position that beat the most own warriors (the lowest position on a tie).
  int toughest_opponent() const;

  void Add(const MatchOutcome& outcome);
  void Merge(const SimulationSummary& part);
};

// Roster slots in bout order, as GameState::lineup holds them.
using Lineup = std::array<std::int32_t, kPartySize>;

// The fresh-seed source of match i.
std::uint32_t MatchSeed(std::uint32_t base_seed, std::uint32_t match);

// The base seed of a run of many seeded matches or bouts (simulate, a forecast, the pairing
// matrix, the order ranking, a league, a hill challenge), whichever front end starts it: fixed
// when the run is to be reproduced (torvo-cli --seed N), and then nothing is drawn from source;
// else the source's next two values as one word, (first << 15) | second.
std::uint32_t RunBaseSeed(SeedSource& source, std::optional<std::uint32_t> fixed = std::nullopt);

// Watching and stopping a batch from another thread; either may be null.
struct BatchWatch {
  std::atomic<std::int64_t>* done = nullptr;  // grows by the jobs finished, every few jobs
  const std::atomic<bool>* cancel = nullptr;  // once set, every worker stops before its next job
};

// The threads a batch runs on, for every front end: asked when it is positive (the terminal's
// --threads), else one per processor core, and never fewer than one.
int WorkerThreads(int asked = 0);

// How many workers RunBatch uses for jobs on threads threads: 1..jobs.
int BatchWorkers(std::int64_t jobs, int threads);

// The worker loop: job(worker, j) for every j in 0..jobs-1, each once (workers from BatchWorkers).
// The workers take the jobs in rising order, a short run at a time, as each is free: a job's worker
// is not fixed, only that no two workers run at once with the same worker number. Worker 0 is the
// calling thread. Returns whether every job ran.
bool RunBatch(std::int64_t jobs, int workers,
              const std::function<void(int worker, std::int64_t job)>& job, BatchWatch watch = {});

// One worker's share of a batch's results, on cache lines of its own: workers that write beside
// each other would keep taking the line from one another.
template <typename T>
struct alignas(64) WorkerShare {
  T value{};
};

// Plays matches with SimulateMatch on threads threads (at least 1).
SimulationSummary SimulateMatches(const GameState& prepared, int matches, int threads,
                                  std::uint32_t base_seed, BatchWatch watch = {});

// The same matches for each line-up in turn, with common random numbers: match i of every line-up
// is seeded from (base_seed, i). One summary per line-up; a cancelled run leaves the later ones
// short or empty (their matches tell how far they came).
std::vector<SimulationSummary> SimulateLineups(const GameState& prepared,
                                               std::span<const Lineup> lineups, int matches,
                                               int threads, std::uint32_t base_seed,
                                               BatchWatch watch = {});

}  // namespace torvo
