/*
 * Turns batches of simulated matches and bouts into win rates, a pairing matrix and a ranking of
 * orders with its recheck. Each batch numbers its jobs, and a job's seed comes from its number and
 * the base seed, not from the worker that plays it. Where the batch is run here, every worker has
 * its own GameState and MatchExchanges, and the results are put together after RunBatch returns.
 * RankOrders comes before RecheckBestOrders, which takes its leaders from the ranking and plays
 * them on matches with other seeds.
 */
#include "strategy/strategy.h"

#include <algorithm>
#include <memory>

#include "arena/bout_engine.h"
#include "arena/match_series.h"
#include "arena/match_simulation.h"
#include "state/sjis.h"
#include "stats/intervals.h"

namespace torvo {

namespace {

// The watch points into control, which must therefore outlive the batch. Without a control it is
// empty: no progress counted and no cancel flag to read.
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
  // Loading combatants, seeding and fighting all change the state, so each worker gets a copy and
  // prepared stays as it was.
  std::vector<std::unique_ptr<GameState>> states;
  std::vector<std::unique_ptr<MatchExchanges>> exchanges;
  for (int w = 0; w < workers; ++w) {
    auto state = std::make_unique<GameState>(prepared);
    // As a simulated match plays its bouts: no waits, nothing shown.
    state->bout_speed = state->arena_speed;
    state->bout_detail = state->arena_detail;
    state->fast_forward = 1;
    states.push_back(std::move(state));
    exchanges.push_back(std::make_unique<MatchExchanges>());
  }
  using Cells = std::array<PairingCell, kPairs>;
  // Each worker counts into its own share, so the counters need no lock; the shares are added up
  // after the batch.
  std::vector<WorkerShare<Cells>> parts(static_cast<std::size_t>(workers));

  // Bout after bout across all 25 pairings, so that a cancelled run has filled every cell alike.
  const bool complete = RunBatch(
      jobs, workers,
      [&](int w, std::int64_t j) {
        GameState& state = *states[static_cast<std::size_t>(w)];
        // The remainder picks the pairing and the quotient the bout. Job 57 is pairing 7, bout 2:
        // own position 1 against opponent position 2.
        const int pair = static_cast<int>(j % kPairs);
        const int m = pair / kPartySize, e = pair % kPartySize;
        // Seeded anew for each job, so nothing carries over from the worker's previous bout.
        state.seeds = SeedSource(PairingSeed(base_seed, pair, j / kPairs));
        // Both sides are loaded before the exchanges are looked up, since that lookup is given
        // combatant_ability. The own warrior is side 0, so winner 0 below is an own win.
        LoadCombatant(state, state.lineup[m], 0);
        LoadCombatant(state, kOpponentFirst + e, 1);
        const int winner =
            RunBout(state, BoutPorts{},
                    exchanges[static_cast<std::size_t>(w)]->Of(
                        state.combatant_ability, state.lineup[m], kOpponentFirst + e));
        PairingCell& cell =
            parts[static_cast<std::size_t>(w)].value[static_cast<std::size_t>(pair)];
        ++cell.bouts;
        if (winner == 0) ++cell.own_wins;
      },
      WatchOf(control));

  PairingMatrix matrix;
  for (const WorkerShare<Cells>& part : parts) {
    for (int pair = 0; pair < kPairs; ++pair) {
      PairingCell& cell = matrix.cells[pair / kPartySize][pair % kPartySize];
      cell.bouts += part.value[static_cast<std::size_t>(pair)].bouts;
      cell.own_wins += part.value[static_cast<std::size_t>(pair)].own_wins;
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
  // Positions are permuted, not slot numbers, because next_permutation reaches all 120 orders only
  // from a sorted start. With the line-up 7, 2, 9, 0, 4 the slots are unsorted, but the positions
  // still start at 0, 1, 2, 3, 4, and the second order is 7, 2, 9, 4, 0. The current order is thus
  // the first entry.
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
                     // Bare wins can be compared because the orders kept here played the same
                     // number of matches. On equal wins the shorter matches lead: 60 wins in 700
                     // bouts come before 60 in 720.
                     if (a.own_wins != b.own_wins) return a.own_wins > b.own_wins;
                     return a.bouts < b.bouts;
                   });
  return ranking;
}

// Match counts are int, so the match numbers of a run stay below 2^31 and cannot reach the number
// used here.
std::uint32_t RecheckSeed(std::uint32_t base_seed) {
  // The seed of a match number no run plays, so the fresh matches start from a stream of their own.
  return MatchSeed(base_seed, 0xFFFFFFFFu);
}

namespace {

// Names and spoken lines count as well as abilities, so two warriors who fight alike but are
// called differently remain different. Text is compared through FieldText, not as raw fields.
bool SameWarriorData(const WarriorSlot& a, const WarriorSlot& b) {
  auto same = [](const auto& x, const auto& y) { return FieldText(x) == FieldText(y); };
  if (!same(a.name, b.name) || !(a.ability == b.ability) || a.use_detail != b.use_detail)
    return false;
  if (!same(a.profile, b.profile) || !same(a.start_line, b.start_line) ||
      !same(a.win_line, b.win_line) || !same(a.lose_line, b.lose_line))
    return false;
  for (std::size_t k = 0; k < a.magic_names.size(); ++k)
    if (!same(a.magic_names[k], b.magic_names[k])) return false;
  for (std::size_t k = 0; k < a.attack_names.size(); ++k)
    if (!same(a.attack_names[k], b.attack_names[k])) return false;
  return true;
}

}  // namespace

// Compares the data in the slots, not the slot numbers: when slots 0 and 1 hold twins, 0, 1, 2, 3,
// 4 and 1, 0, 2, 3, 4 are the same. A slot out of range makes at() throw.
bool SameWarriors(const GameState& state, const Lineup& a, const Lineup& b) {
  for (int p = 0; p < kPartySize; ++p)
    if (!SameWarriorData(state.slots.at(static_cast<std::size_t>(a[p])),
                         state.slots.at(static_cast<std::size_t>(b[p]))))
      return false;
  return true;
}

const CheckedOrder* CheckedOrderOf(const GameState& prepared, const OrderCheck& check,
                                   const Lineup& lineup) {
  for (const CheckedOrder& c : check.orders)
    if (SameWarriors(prepared, c.fresh.lineup, lineup)) return &c;
  // An unfilled current has zero matches and a line-up of five zeros, which would otherwise be
  // compared as slot 0 in each position. The pointer returned leads into check and lasts only as
  // long as it does.
  if (check.current.fresh.matches > 0 && SameWarriors(prepared, check.current.fresh.lineup, lineup))
    return &check.current;
  return nullptr;
}

// Picks the distinct leaders, adds the current order if it is not among them, plays them all on
// the same fresh matches and compares each with the first. The first picked order must stay at
// index 0, because its results are the yardstick for the others.
OrderCheck RecheckBestOrders(const GameState& prepared, const OrderRanking& ranking,
                             int matches_per_order, int threads, std::uint32_t base_seed, int count,
                             RunControl* control) {
  OrderCheck check;
  check.matches_per_order = std::max(matches_per_order, 0);
  std::vector<CheckedOrder> picked;
  for (std::size_t k = 0; k < ranking.orders.size(); ++k) {
    if (static_cast<int>(picked.size()) >= count) break;
    const Lineup& lineup = ranking.orders[k].lineup;
    const bool seen = std::any_of(picked.begin(), picked.end(), [&](const CheckedOrder& c) {
      return SameWarriors(prepared, c.fresh.lineup, lineup);
    });
    if (seen) continue;
    CheckedOrder c;
    c.fresh.lineup = lineup;
    c.ranked = static_cast<int>(k) + 1;
    picked.push_back(c);
  }
  // The current order, on the same matches: measured apart when it is not among the leaders.
  const std::size_t shown = picked.size();
  // Equal to shown means not found. An order appended below lands at just that index, so current
  // is right in both cases.
  std::size_t current = shown;
  for (std::size_t k = 0; k < shown; ++k)
    if (SameWarriors(prepared, picked[k].fresh.lineup, prepared.lineup)) current = k;
  // With no leaders there is nothing to compare the current order with, so it is not measured
  // either.
  if (current == shown && shown > 0) {
    CheckedOrder c;
    c.fresh.lineup = prepared.lineup;
    for (std::size_t k = 0; k < ranking.orders.size(); ++k)
      if (SameWarriors(prepared, ranking.orders[k].lineup, prepared.lineup)) {
        c.ranked = static_cast<int>(k) + 1;
        break;
      }
    picked.push_back(c);
  }

  const std::int64_t per_order = check.matches_per_order;
  const std::int64_t jobs = per_order * static_cast<std::int64_t>(picked.size());
  const int workers = BatchWorkers(jobs, threads);
  std::vector<std::unique_ptr<GameState>> states;
  std::vector<std::unique_ptr<MatchExchanges>> exchanges;
  for (int w = 0; w < workers; ++w) {
    states.push_back(std::make_unique<GameState>(prepared));
    exchanges.push_back(std::make_unique<MatchExchanges>());
  }
  // Match by match, for the paired differences: a win is 1, and the bouts of each match.
  std::vector<std::uint8_t> won(static_cast<std::size_t>(jobs), 0);
  std::vector<std::int32_t> bouts(static_cast<std::size_t>(jobs), 0);
  const std::uint32_t fresh_base = RecheckSeed(base_seed);
  const bool complete = RunBatch(
      jobs, workers,
      [&](int w, std::int64_t j) {
        GameState& state = *states[static_cast<std::size_t>(w)];
        // With 100 matches per order, job 230 is match 30 of picked[2]. The seed depends on the
        // match number alone, so match 30 has the same seed for every order and the results can be
        // paired.
        state.lineup = picked[static_cast<std::size_t>(j / per_order)].fresh.lineup;
        state.seeds = SeedSource(MatchSeed(fresh_base, static_cast<std::uint32_t>(j % per_order)));
        const MatchOutcome out = SimulateMatch(state, *exchanges[static_cast<std::size_t>(w)]);
        won[static_cast<std::size_t>(j)] = out.winner == 0 ? 1 : 0;
        bouts[static_cast<std::size_t>(j)] = out.bouts;
      },
      WatchOf(control));
  if (!complete) {
    // The orders are played one after another, so a cancel leaves the later ones short. The check
    // goes back without any rows.
    check.cancelled = true;
    return check;
  }

  for (std::size_t k = 0; k < picked.size(); ++k) {
    OrderForecast& f = picked[k].fresh;
    f.matches = per_order;
    for (std::int64_t i = 0; i < per_order; ++i) {
      const auto j = static_cast<std::size_t>(static_cast<std::int64_t>(k) * per_order + i);
      f.own_wins += won[j];
      f.bouts += bouts[j];
    }
  }
  // The rows keep the ranking's order: the fresh rates are then free of any choice made on them,
  // so the first row's rate is an honest one for the order a player would pick.
  const double n = static_cast<double>(per_order);
  for (std::size_t k = 0; k < picked.size(); ++k) {
    CheckedOrder c = picked[k];
    if (k > 0) {
      const std::size_t self = k * static_cast<std::size_t>(per_order);
      double sum = 0, sum_sq = 0;
      for (std::size_t i = 0; i < static_cast<std::size_t>(per_order); ++i) {
        // The first order's results fill the front of won, so won[i] is its match i. If this
        // order's wins are 1, 1, 0, 1 and the first's 1, 0, 0, 0, then d is 0, 1, 0, 1: sum and
        // sum_sq are 2 and the difference is 0.5.
        const double d = static_cast<double>(won[self + i]) - static_cast<double>(won[i]);
        sum += d;
        sum_sq += d * d;
      }
      c.difference = per_order > 0 ? sum / n : 0.0;
      // Too few matches to estimate a spread: nothing can be told apart, and a difference of
      // rates lies within 1 of its estimate.
      c.difference_interval = per_order >= 2
                                  ? MeanInterval(sum, sum_sq, per_order)
                                  : std::array<double, 2>{c.difference - 1.0, c.difference + 1.0};
      // An interval that only touches 0 still counts as no clear difference.
      c.no_clear_difference = c.difference_interval[0] <= 0 && c.difference_interval[1] >= 0;
    }
    // A leader that is also the current order goes to both places; an appended one, at index
    // shown, goes only to current and never becomes a row.
    if (k == current) check.current = c;
    if (k < shown) check.orders.push_back(c);
  }
  return check;
}

// Everything is read from prepared and not from the copy, because slots 0 to 4 are overwritten
// along the way and may hold warriors of the own line-up. With lineup[0] = 2, slot 2 receives the
// third opponent, while its old warrior still reaches kOpponentFirst.
GameState SwapRoles(const GameState& prepared) {
  GameState swapped = prepared;
  for (int p = 0; p < kPartySize; ++p) {
    swapped.slots[static_cast<std::size_t>(p)] =
        prepared.slots[static_cast<std::size_t>(kOpponentFirst + p)];
    swapped.slots[static_cast<std::size_t>(kOpponentFirst + p)] =
        prepared.slots[static_cast<std::size_t>(prepared.lineup[p])];
    swapped.lineup[p] = p;
  }
  swapped.own_party_name = prepared.opponent_party_name;
  swapped.opponent_party_name = prepared.own_party_name;
  return swapped;
}

}  // namespace torvo
