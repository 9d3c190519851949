// Odds before a match, all played by the match engine itself: a forecast of many matches of the
// own line-up against the loaded opponent party, the single-bout pairing matrix, and a ranking of
// all 120 orders of the own five. Nothing here is shown, written or narrated.
//
// Every run is reproducible from its base seed: match i (or bout i of a pairing) is seeded from
// (base_seed, i) alone, so results do not depend on the number of threads. A forecast of N matches
// with base seed S plays the very matches SimulateMatches(prepared, N, threads, S) plays. The order
// ranking uses common random numbers: every order's match i has the same seed.
//
// Long runs take an optional RunControl: the workers add to done as they finish matches (or bouts),
// and stop within a few matches once cancel is set; the result then says cancelled and holds only
// what was finished.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <vector>

#include "arena/match_simulation.h"
#include "state/game_state.h"
#include "state/run_control.h"

namespace torvo {

// A forecast is the summary of the matches played (fewer than asked when cancelled).
using MatchForecast = SimulationSummary;

// Plays matches of the prepared state's line-up against its slots 10..14.
MatchForecast ForecastMatches(const GameState& prepared, int matches, int threads,
                              std::uint32_t base_seed, RunControl* control = nullptr);

struct PairingCell {
  std::int64_t bouts = 0;
  std::int64_t own_wins = 0;
  double win_rate() const;
  std::array<double, 2> interval() const;
};

struct PairingMatrix {
  // cells[m][e]: own line-up position m against opponent position e, one bout at a time.
  std::array<std::array<PairingCell, kPartySize>, kPartySize> cells{};
  bool cancelled = false;
};

PairingMatrix ForecastPairings(const GameState& prepared, int bouts_per_pair, int threads,
                               std::uint32_t base_seed, RunControl* control = nullptr);

// The orders of the own five: 5! = 120.
inline constexpr int kOrderCount = 120;

struct OrderForecast {
  std::array<std::int32_t, kPartySize> lineup{};  // roster slots in bout order
  std::int64_t matches = 0;
  std::int64_t own_wins = 0;
  std::int64_t bouts = 0;
  double win_rate() const;
  std::array<double, 2> win_rate_interval() const;
};

struct OrderRanking {
  std::vector<OrderForecast> orders;  // all 120 orders of the current five, best first
  bool cancelled = false;
};

// Every order of the prepared line-up's five warriors against the opponent, matches_per_order
// matches each, with common random numbers. Best first: most wins, then fewer bouts, then the
// order's place in lexicographic order of positions.
OrderRanking RankOrders(const GameState& prepared, int matches_per_order, int threads,
                        std::uint32_t base_seed, RunControl* control = nullptr);

// The best of 120 noisy rates is flattered by its luck, so the leaders are measured again on
// matches the ranking never saw: the first `count` orders of the ranking that differ in their
// warriors (two orders whose positions hold warriors of the same data, name, abilities and
// details alike, are one order: only the better placed is kept), each playing the same fresh
// matches, match i seeded from (RecheckSeed(base_seed), i). They stay in the ranking's order and
// are compared with the first of them, match by match: sorting them again by the fresh rates
// would flatter the new first row the way the ranking flattered the old one.
struct CheckedOrder {
  OrderForecast fresh;  // the fresh matches only
  int ranked = 0;       // 1-based place in the ranking of the 120
  // Own wins of this order minus those of the first, match by match over the fresh matches, as a
  // share of the matches, with its 95% interval (normal, from the spread of the per-match
  // differences). An interval above 0 is an order clearly better than the first.
  double difference = 0;
  std::array<double, 2> difference_interval{};
  // The interval holds 0: this order cannot be told from the first (false for the first itself).
  bool no_clear_difference = false;
};

struct OrderCheck {
  std::vector<CheckedOrder> orders;  // in the ranking's order
  // The prepared line-up's own order on the very same fresh matches (one of the orders above
  // when it is among them), compared with the first alike: the player's order and the leaders
  // are told on equal terms, neither flattered by the ranking's luck.
  CheckedOrder current;
  int matches_per_order = 0;
  bool cancelled = false;
};

// The re-measure of the order of lineup: one of the checked orders or the current one that sends
// warriors of the same data; nullptr when the check holds none.
const CheckedOrder* CheckedOrderOf(const GameState& prepared, const OrderCheck& check,
                                   const Lineup& lineup);

inline constexpr int kCheckedOrders = 5;

// The base seed of the fresh matches of a ranking run with base_seed.
std::uint32_t RecheckSeed(std::uint32_t base_seed);

// Whether the two line-ups send warriors of the same data in every position.
bool SameWarriors(const GameState& state, const Lineup& a, const Lineup& b);

OrderCheck RecheckBestOrders(const GameState& prepared, const OrderRanking& ranking,
                             int matches_per_order, int threads, std::uint32_t base_seed,
                             int count = kCheckedOrders, RunControl* control = nullptr);

// The same two parties with the roles swapped: the opponent's five (slots 10..14) become the
// own line-up in roster slots 0..4, the own line-up becomes slots 10..14 in its order, and the
// two party names change places. A forecast of the result tells how the own party file fares
// when the other player plays it; its own wins are the opponent's.
GameState SwapRoles(const GameState& prepared);

}  // namespace torvo
