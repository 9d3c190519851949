#include "arena/match_simulation.h"

#include <algorithm>
#include <memory>
#include <thread>

#ifdef __linux__
#include <pthread.h>
#include <sched.h>
#endif

#include "stats/intervals.h"

namespace torvo {

std::array<double, 2> SimulationSummary::win_rate_interval() const {
  return WilsonInterval(own_wins, matches);
}

int SimulationSummary::toughest_opponent() const {
  // max_element returns the first of equal values. When no own warrior was beaten at all, the
  // answer is therefore position 0.
  return static_cast<int>(std::max_element(opponent_bouts_won.begin(), opponent_bouts_won.end()) -
                          opponent_bouts_won.begin());
}

void SimulationSummary::Add(const MatchOutcome& outcome) {
  ++matches;
  if (outcome.winner == 0) ++own_wins;
  bouts += outcome.bouts;
  // Own position p, after its bouts won, fell to the opponent then in the ring: the position
  // reached by the wins of p and of every own warrior before it.
  int e = 0;
  for (int p = 0; p < kPartySize; ++p) {
    own_bouts_won[p] += outcome.own_bouts_won[p];
    e += outcome.own_bouts_won[p];
    if (p < outcome.own_beaten && e < kPartySize) ++opponent_bouts_won[e];
  }
  ++survivors[outcome.winner == 0 ? std::clamp(kPartySize - outcome.own_beaten, 0, kPartySize) : 0];
}

// Leaves cancelled alone; SimulateLineups sets it from the merged totals.
void SimulationSummary::Merge(const SimulationSummary& part) {
  matches += part.matches;
  own_wins += part.own_wins;
  bouts += part.bouts;
  for (int p = 0; p < kPartySize; ++p) {
    own_bouts_won[p] += part.own_bouts_won[p];
    opponent_bouts_won[p] += part.opponent_bouts_won[p];
  }
  for (int k = 0; k <= kPartySize; ++k) survivors[k] += part.survivors[k];
}

// The two numbers fill separate halves of the 64-bit start value, so no two pairs begin alike. The
// result is cut to 32 bits, so equal seeds for different matches remain possible.
std::uint32_t MatchSeed(std::uint32_t base_seed, std::uint32_t match) {
  // splitmix64 over both numbers: neighbouring matches get unrelated seeds.
  std::uint64_t z = (static_cast<std::uint64_t>(base_seed) << 32 | match) + 0x9E3779B97F4A7C15ull;
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return static_cast<std::uint32_t>(z ^ (z >> 31));
}

int WorkerThreads(int asked) {
  return asked > 0 ? asked : static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
}

std::uint32_t RunBaseSeed(SeedSource& source, std::optional<std::uint32_t> fixed) {
  if (fixed) return *fixed;
  const auto high = static_cast<std::uint32_t>(source.Next());
  return (high << 15) | static_cast<std::uint32_t>(source.Next());
}

namespace {

// A thread started by a busy thread is often queued by the kernel on the starter's own core, where
// it waits for a time slice and then shares that core until the scheduler moves it, while another
// core stays idle. A worker is therefore started on the cores the process may use other than the
// caller's, and takes all of them back once it runs.
class AwayFromCaller {
 public:
  AwayFromCaller() {
#ifdef __linux__
    if (sched_getaffinity(0, sizeof(allowed_), &allowed_) != 0) return;
    away_ = allowed_;
    const int here = sched_getcpu();
    if (here >= 0 && here < CPU_SETSIZE) CPU_CLR(here, &away_);
    usable_ = CPU_COUNT(&away_) > 0;
#endif
  }
  // From the caller, right after starting the worker's thread.
  void Start(std::thread& worker) const {
#ifdef __linux__
    if (usable_) pthread_setaffinity_np(worker.native_handle(), sizeof(away_), &away_);
#else
    (void)worker;
#endif
  }
  // From the worker, first.
  void Settle() const {
#ifdef __linux__
    if (usable_) pthread_setaffinity_np(pthread_self(), sizeof(allowed_), &allowed_);
#endif
  }

 private:
#ifdef __linux__
  cpu_set_t allowed_{}, away_{};
  bool usable_ = false;
#endif
};

}  // namespace

int BatchWorkers(std::int64_t jobs, int threads) {
  return static_cast<int>(std::clamp<std::int64_t>(threads, 1, std::max<std::int64_t>(1, jobs)));
}

bool RunBatch(std::int64_t jobs, int workers,
              const std::function<void(int worker, std::int64_t job)>& job, BatchWatch watch) {
  // Often enough for a progress bar, rarely enough that the workers do not contend for it.
  constexpr std::int64_t kDoneEvery = 4;
  workers = BatchWorkers(jobs, workers);
  // The jobs are handed out in rising runs from one count, so that a worker that starts late or
  // shares its core with another program takes fewer runs instead of holding the batch up: short
  // runs, so that the workers end together, and not too short, so that the count is seldom taken.
  const std::int64_t run = std::clamp<std::int64_t>(jobs / (std::int64_t{workers} * 64), 1, 64);
  std::atomic<std::int64_t> next{0};
  std::atomic<std::int64_t> ran{0};
  auto work = [&](int w) {
    std::int64_t count = 0, unreported = 0;
    bool stopped = false;
    while (!stopped) {
      const std::int64_t first = next.fetch_add(run, std::memory_order_relaxed);
      if (first >= jobs) break;
      const std::int64_t last = std::min(first + run, jobs);
      for (std::int64_t j = first; j < last; ++j) {
        if (watch.cancel && watch.cancel->load(std::memory_order_relaxed)) {
          stopped = true;
          break;
        }
        job(w, j);
        ++count;
        if (watch.done && ++unreported == kDoneEvery) {
          watch.done->fetch_add(unreported, std::memory_order_relaxed);
          unreported = 0;
        }
      }
    }
    if (watch.done && unreported) watch.done->fetch_add(unreported, std::memory_order_relaxed);
    ran.fetch_add(count, std::memory_order_relaxed);
  };
  std::vector<std::thread> pool;
  const AwayFromCaller away;
  for (int t = 1; t < workers; ++t) {
    pool.emplace_back([&away, &work, t] {
      away.Settle();
      work(t);
    });
    away.Start(pool.back());
  }
  work(0);
  for (std::thread& th : pool) th.join();
  return ran.load() == std::max<std::int64_t>(jobs, 0);
}

std::vector<SimulationSummary> SimulateLineups(const GameState& prepared,
                                               std::span<const Lineup> lineups, int matches,
                                               int threads, std::uint32_t base_seed,
                                               BatchWatch watch) {
  const std::int64_t per_lineup = std::max(matches, 0);
  const std::int64_t jobs = per_lineup * static_cast<std::int64_t>(lineups.size());
  const int workers = BatchWorkers(jobs, threads);
  std::vector<std::unique_ptr<GameState>> states;
  std::vector<std::unique_ptr<MatchExchanges>> exchanges;
  for (int w = 0; w < workers; ++w) {
    states.push_back(std::make_unique<GameState>(prepared));
    exchanges.push_back(std::make_unique<MatchExchanges>());
  }
  std::vector<std::vector<WorkerShare<SimulationSummary>>> parts(
      static_cast<std::size_t>(workers),
      std::vector<WorkerShare<SimulationSummary>>(lineups.size()));

  // Line-up after line-up, so that a cancelled run leaves the earlier line-ups whole.
  RunBatch(
      jobs, workers,
      [&](int w, std::int64_t j) {
        GameState& state = *states[static_cast<std::size_t>(w)];
        const auto l = static_cast<std::size_t>(j / per_lineup);
        state.lineup = lineups[l];
        state.seeds = SeedSource(MatchSeed(base_seed, static_cast<std::uint32_t>(j % per_lineup)));
        parts[static_cast<std::size_t>(w)][l].value.Add(
            SimulateMatch(state, *exchanges[static_cast<std::size_t>(w)]));
      },
      watch);

  std::vector<SimulationSummary> totals(lineups.size());
  for (std::size_t l = 0; l < lineups.size(); ++l) {
    for (const auto& part : parts) totals[l].Merge(part[l].value);
    totals[l].cancelled = totals[l].matches < per_lineup;
  }
  return totals;
}

SimulationSummary SimulateMatches(const GameState& prepared, int matches, int threads,
                                  std::uint32_t base_seed, BatchWatch watch) {
  const Lineup lineup = prepared.lineup;
  return SimulateLineups(prepared, std::span<const Lineup>(&lineup, 1), matches, threads, base_seed,
                         watch)[0];
}

}  // namespace torvo
