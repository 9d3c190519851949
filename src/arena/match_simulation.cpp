#include "arena/match_simulation.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <thread>
#include <vector>

#include "arena/match_series.h"

namespace torvo {

std::array<double, 2> SimulationSummary::win_rate_interval() const {
  if (matches == 0) return {0.0, 0.0};
  const double z = 1.959963984540054;
  const double n = matches, p = win_rate();
  const double centre = (p + z * z / (2 * n)) / (1 + z * z / n);
  const double half = z * std::sqrt(p * (1 - p) / n + z * z / (4 * n * n)) / (1 + z * z / n);
  return {std::max(0.0, centre - half), std::min(1.0, centre + half)};
}

std::uint32_t MatchSeed(std::uint32_t base_seed, std::uint32_t match) {
  // splitmix64 over both numbers: neighbouring matches get unrelated seeds.
  std::uint64_t z = (static_cast<std::uint64_t>(base_seed) << 32 | match) + 0x9E3779B97F4A7C15ull;
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return static_cast<std::uint32_t>(z ^ (z >> 31));
}

SimulationSummary SimulateMatches(const GameState& prepared, int matches, int threads,
                                  std::uint32_t base_seed) {
  threads = std::clamp(threads, 1, std::max(1, matches));
  std::vector<SimulationSummary> parts(static_cast<std::size_t>(threads));
  auto work = [&](int t) {
    auto state = std::make_unique<GameState>(prepared);
    SimulationSummary& part = parts[static_cast<std::size_t>(t)];
    for (int i = t; i < matches; i += threads) {
      state->seeds = SeedSource(MatchSeed(base_seed, static_cast<std::uint32_t>(i)));
      MatchOutcome out = SimulateMatch(*state);
      ++part.matches;
      if (out.winner == 0) ++part.own_wins;
      part.bouts += out.bouts;
      for (int p = 0; p < kPartySize; ++p) part.own_bouts_won[p] += out.own_bouts_won[p];
    }
  };
  std::vector<std::thread> pool;
  for (int t = 1; t < threads; ++t) pool.emplace_back(work, t);
  work(0);
  for (std::thread& th : pool) th.join();

  SimulationSummary total;
  for (const SimulationSummary& part : parts) {
    total.matches += part.matches;
    total.own_wins += part.own_wins;
    total.bouts += part.bouts;
    for (int p = 0; p < kPartySize; ++p) total.own_bouts_won[p] += part.own_bouts_won[p];
  }
  return total;
}

}  // namespace torvo
