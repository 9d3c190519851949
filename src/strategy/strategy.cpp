#include "strategy/strategy.h"

#include <algorithm>
#include <memory>

#include "arena/bout_engine.h"
#include "arena/match_simulation.h"

namespace torvo {

namespace {

BatchWatch WatchOf(RunControl* control) {
  if (!control) return {};
  return {&control->done, &control->cancel};
}

// Bout b of pairing p (p = own position * 5 + opponent position) has a stream of its own, so that
// a cell's bouts do not depend on how many bouts the other cells play.
std::uint32_t PairingSeed(std::uint32_t base_seed, int pair, std::int64_t bout) {
  return MatchSeed(MatchSeed(base_seed, static_cast<std::uint32_t>(pair)),
                   static_cast<std::uint32_t>(bout));
}

}  // namespace

MatchForecast ForecastMatches(const GameState& prepared, int matches, int threads,
                              std::uint32_t base_seed, RunControl* control) {
  return SimulateMatches(prepared, matches, threads, base_seed, WatchOf(control));
}

double PairingCell::win_rate() const {
  return bouts ? static_cast<double>(own_wins) / static_cast<double>(bouts) : 0.0;
}

std::array<double, 2> PairingCell::interval() const { return WilsonInterval(own_wins, bouts); }

PairingMatrix ForecastPairings(const GameState& prepared, int bouts_per_pair, int threads,
                               std::uint32_t base_seed, RunControl* control) {
  constexpr int kPairs = kPartySize * kPartySize;
  const std::int64_t per_pair = std::max(bouts_per_pair, 0);
  const std::int64_t jobs = per_pair * kPairs;
  const int workers = BatchWorkers(jobs, threads);
  std::vector<std::unique_ptr<GameState>> states;
  for (int w = 0; w < workers; ++w) {
    auto state = std::make_unique<GameState>(prepared);
    // As a simulated match plays its bouts: no waits, nothing shown.
    state->bout_speed = state->arena_speed;
    state->bout_detail = state->arena_detail;
    state->fast_forward = 1;
    states.push_back(std::move(state));
  }
  using Cells = std::array<PairingCell, kPairs>;
  std::vector<Cells> parts(static_cast<std::size_t>(workers));

  // Bout after bout across all 25 pairings, so that a cancelled run has filled every cell alike.
  const bool complete = RunBatch(
      jobs, workers,
      [&](int w, std::int64_t j) {
        GameState& state = *states[static_cast<std::size_t>(w)];
        const int pair = static_cast<int>(j % kPairs);
        const int m = pair / kPartySize, e = pair % kPartySize;
        state.seeds = SeedSource(PairingSeed(base_seed, pair, j / kPairs));
        LoadCombatant(state, state.lineup[m], 0);
        LoadCombatant(state, kOpponentFirst + e, 1);
        const int winner = RunBout(state, BoutPorts{});
        PairingCell& cell = parts[static_cast<std::size_t>(w)][static_cast<std::size_t>(pair)];
        ++cell.bouts;
        if (winner == 0) ++cell.own_wins;
      },
      WatchOf(control));

  PairingMatrix matrix;
  for (const Cells& part : parts) {
    for (int pair = 0; pair < kPairs; ++pair) {
      PairingCell& cell = matrix.cells[pair / kPartySize][pair % kPartySize];
      cell.bouts += part[static_cast<std::size_t>(pair)].bouts;
      cell.own_wins += part[static_cast<std::size_t>(pair)].own_wins;
    }
  }
  matrix.cancelled = !complete;
  return matrix;
}

double OrderForecast::win_rate() const {
  return matches ? static_cast<double>(own_wins) / static_cast<double>(matches) : 0.0;
}

std::array<double, 2> OrderForecast::win_rate_interval() const {
  return WilsonInterval(own_wins, matches);
}

OrderRanking RankOrders(const GameState& prepared, int matches_per_order, int threads,
                        std::uint32_t base_seed, RunControl* control) {
  std::vector<Lineup> lineups;
  std::array<int, kPartySize> positions{0, 1, 2, 3, 4};
  do {
    Lineup lineup{};
    for (int p = 0; p < kPartySize; ++p) lineup[p] = prepared.lineup[positions[p]];
    lineups.push_back(lineup);
  } while (std::next_permutation(positions.begin(), positions.end()));

  const std::vector<SimulationSummary> sums =
      SimulateLineups(prepared, lineups, matches_per_order, threads, base_seed, WatchOf(control));

  OrderRanking ranking;
  for (std::size_t k = 0; k < lineups.size(); ++k) {
    // An order cut short by a cancel would be compared on other matches than the rest.
    if (sums[k].cancelled) {
      ranking.cancelled = true;
      continue;
    }
    OrderForecast order;
    order.lineup = lineups[k];
    order.matches = sums[k].matches;
    order.own_wins = sums[k].own_wins;
    order.bouts = sums[k].bouts;
    ranking.orders.push_back(order);
  }
  // Stable: orders alike in wins and bouts keep their lexicographic place.
  std::stable_sort(ranking.orders.begin(), ranking.orders.end(),
                   [](const OrderForecast& a, const OrderForecast& b) {
                     if (a.own_wins != b.own_wins) return a.own_wins > b.own_wins;
                     return a.bouts < b.bouts;
                   });
  return ranking;
}

}  // namespace torvo
