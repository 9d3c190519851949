// Many matches of the own line-up against the loaded opponent party, on several threads.
//
// Match i is seeded from (base_seed, i) alone, so the results do not depend on the number of
// threads. Each thread plays on its own copy of the prepared state.
#pragma once

#include <array>
#include <cstdint>

#include "state/game_state.h"

namespace torvo {

struct SimulationSummary {
  int matches = 0;
  int own_wins = 0;
  std::int64_t bouts = 0;
  std::array<std::int64_t, 5> own_bouts_won{};  // by line-up position, over all matches

  int own_losses() const { return matches - own_wins; }
  double win_rate() const { return matches ? static_cast<double>(own_wins) / matches : 0.0; }
  double mean_bouts() const { return matches ? static_cast<double>(bouts) / matches : 0.0; }
  // The Wilson score interval of the win rate at 95%.
  std::array<double, 2> win_rate_interval() const;
};

// The fresh-seed source of match i.
std::uint32_t MatchSeed(std::uint32_t base_seed, std::uint32_t match);

// Plays matches with SimulateMatch on threads threads (at least 1).
SimulationSummary SimulateMatches(const GameState& prepared, int matches, int threads,
                                  std::uint32_t base_seed);

}  // namespace torvo
