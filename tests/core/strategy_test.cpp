// The strategy room's odds: forecasts that are simulate's very matches, the pairing matrix, the
// ranking of all 120 orders with common random numbers, and stopping a long run.
#include "strategy/strategy.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <set>
#include <thread>

#include "arena/match_series.h"
#include "arena/match_simulation.h"
#include "core/bout_test_support.h"

namespace {

using torvo::GameState;

constexpr std::array<int, 6> kChampion = {160, 160, 1000, 0, 160, 0};  // 侍, never beaten here
constexpr std::array<int, 6> kWeakling = {1, 1, 1, 1, 1, 1};           // falls to the first blow

// Two parties of varied warriors, each six abilities summing to 200; none is a くのいち, so the
// champion's strikes always land. The own five stand in roster slots 4, 2, 0, 1, 3.
GameState Prepared() {
  GameState s;
  torvo::InitGameState(s);
  const std::array<std::array<int, 6>, 5> own = {{{45, 29, 39, 29, 29, 29},
                                                  {35, 31, 41, 31, 31, 31},
                                                  {30, 20, 30, 40, 40, 40},
                                                  {50, 35, 45, 25, 25, 20},
                                                  {40, 40, 50, 20, 30, 20}}};
  const std::array<std::array<int, 6>, 5> opp = {{{40, 30, 40, 30, 30, 30},
                                                  {60, 20, 40, 20, 40, 20},
                                                  {20, 30, 30, 50, 20, 50},
                                                  {45, 45, 45, 20, 25, 20},
                                                  {30, 30, 30, 36, 38, 36}}};
  for (int p = 0; p < 5; ++p) {
    torvo_test::SetAbilities(s, p, own[p]);
    torvo_test::SetAbilities(s, torvo::kOpponentFirst + p, opp[p]);
  }
  s.lineup = {4, 2, 0, 1, 3};
  s.arena_speed = 3;
  return s;
}

void ExpectSame(const torvo::MatchForecast& f, const torvo::SimulationSummary& s) {
  EXPECT_EQ(f.matches, s.matches);
  EXPECT_EQ(f.own_wins, s.own_wins);
  EXPECT_EQ(f.bouts, s.bouts);
  EXPECT_EQ(f.own_bouts_won, s.own_bouts_won);
  EXPECT_EQ(f.opponent_bouts_won, s.opponent_bouts_won);
  EXPECT_EQ(f.survivors, s.survivors);
}

// Sets cancel from another thread once done has reached at_least.
class Canceller {
 public:
  Canceller(torvo::RunControl& control, std::int64_t at_least)
      : thread_([&control, at_least] {
          while (control.done.load() < at_least) std::this_thread::yield();
          control.cancel = true;
        }) {}
  ~Canceller() { thread_.join(); }

 private:
  std::thread thread_;
};

TEST(Forecast, PlaysSimulatesMatchesWhateverTheThreads) {
  const GameState prepared = Prepared();
  const torvo::SimulationSummary simulated = torvo::SimulateMatches(prepared, 400, 1, 31);
  for (int threads : {1, 2, 3, 8}) {
    SCOPED_TRACE(threads);
    torvo::RunControl control;
    const torvo::MatchForecast f = torvo::ForecastMatches(prepared, 400, threads, 31, &control);
    ExpectSame(f, simulated);
    EXPECT_FALSE(f.cancelled);
    EXPECT_EQ(control.done.load(), 400);
  }
}

// The tally of each match against the match itself, told by the arena's own board: which
// opponent stood in the ring when each own warrior was crossed out.
TEST(Forecast, CountsWhatTheBoardShows) {
  const GameState prepared = Prepared();
  torvo::SimulationSummary told;
  std::array<std::int64_t, 5> beaten_by{};
  std::array<std::int64_t, 6> survivors{};
  for (std::uint32_t i = 0; i < 150; ++i) {
    GameState s = prepared;
    s.seeds = torvo::SeedSource(torvo::MatchSeed(8, i));
    torvo_test::RecordingMatchView board;
    board.wants_text = false;
    torvo::MatchPorts ports;
    ports.board = &board;
    const torvo::MatchOutcome out = torvo::SimulateMatch(s, ports);
    int own_standing = 5;
    for (std::size_t b = 0; b < board.crosses.size(); ++b) {
      if (board.crosses[b][1] != 1) continue;
      --own_standing;
      ++beaten_by[static_cast<std::size_t>(board.pairing[2 * b][0])];  // e of the bout's line
    }
    ++survivors[static_cast<std::size_t>(own_standing)];
    told.Add(out);
  }
  const torvo::MatchForecast f = torvo::ForecastMatches(prepared, 150, 2, 8);
  EXPECT_EQ(f.opponent_bouts_won, beaten_by);
  EXPECT_EQ(f.survivors, survivors);
  EXPECT_EQ(f.own_wins, told.own_wins);
  EXPECT_EQ(f.bouts, told.bouts);
}

// A known seeded forecast: a changed rule, draw or seeding changes these numbers.
TEST(Forecast, PinnedResult) {
  const torvo::MatchForecast f = torvo::ForecastMatches(Prepared(), 300, 2, 2026);
  EXPECT_EQ(f.matches, 300);
  EXPECT_EQ(f.own_wins, 286);
  EXPECT_EQ(f.bouts, 2500);
  EXPECT_EQ(f.survivors, (std::array<std::int64_t, 6>{14, 165, 74, 47, 0, 0}));
  EXPECT_EQ(f.opponent_bouts_won, (std::array<std::int64_t, 5>{373, 121, 190, 180, 182}));
  EXPECT_EQ(f.own_bouts_won, (std::array<std::int64_t, 5>{0, 608, 310, 141, 395}));
  EXPECT_EQ(f.toughest_opponent(), 0);
}

TEST(Forecast, SurvivorsAddUpAndLossesLeaveNone) {
  const torvo::MatchForecast f = torvo::ForecastMatches(Prepared(), 500, 2, 5);
  ASSERT_GT(f.own_wins, 0);
  ASSERT_LT(f.own_wins, f.matches);
  EXPECT_EQ(std::accumulate(f.survivors.begin(), f.survivors.end(), std::int64_t{0}), f.matches);
  // A won match always leaves someone standing, so the matches with none are the losses.
  EXPECT_EQ(f.survivors[0], f.matches - f.own_wins);
  // Every own warrior of every match is either beaten by someone or left standing.
  std::int64_t standing = 0;
  for (int k = 0; k <= 5; ++k) standing += k * f.survivors[static_cast<std::size_t>(k)];
  const std::int64_t beaten =
      std::accumulate(f.opponent_bouts_won.begin(), f.opponent_bouts_won.end(), std::int64_t{0});
  EXPECT_EQ(beaten + standing, 5 * f.matches);
  // Each bout beats exactly one warrior of one side.
  const std::int64_t own_won =
      std::accumulate(f.own_bouts_won.begin(), f.own_bouts_won.end(), std::int64_t{0});
  EXPECT_EQ(own_won + beaten, f.bouts);
}

TEST(Forecast, ToughestOpponent) {
  const struct {
    std::array<std::int64_t, 5> beaten;
    int toughest;
  } rows[] = {
      {{3, 5, 5, 1, 0}, 1}, {{0, 0, 0, 0, 9}, 4}, {{0, 0, 0, 0, 0}, 0}, {{7, 2, 2, 2, 7}, 0}};
  for (const auto& r : rows) {
    torvo::MatchForecast f;
    f.opponent_bouts_won = r.beaten;
    EXPECT_EQ(f.toughest_opponent(), r.toughest);
  }
  // An unbeatable 中堅 takes every own warrior its team-mates left.
  GameState prepared = Prepared();
  torvo_test::SetAbilities(prepared, torvo::kOpponentFirst + 2, kChampion);
  const torvo::MatchForecast f = torvo::ForecastMatches(prepared, 200, 2, 3);
  EXPECT_EQ(f.own_wins, 0);
  EXPECT_EQ(f.toughest_opponent(), 2);
  EXPECT_EQ(f.opponent_bouts_won[3] + f.opponent_bouts_won[4], 0);
  EXPECT_EQ(f.opponent_bouts_won[0] + f.opponent_bouts_won[1] + f.opponent_bouts_won[2], 1000);
  EXPECT_EQ(f.survivors[0], 200);
}

TEST(Forecast, CancelStopsEarlyAndSaysSo) {
  const GameState prepared = Prepared();
  torvo::RunControl control;
  torvo::MatchForecast f;
  {
    Canceller canceller(control, 40);
    f = torvo::ForecastMatches(prepared, 50'000'000, 2, 1, &control);
  }
  EXPECT_TRUE(f.cancelled);
  EXPECT_GE(f.matches, 40);
  EXPECT_LT(f.matches, 50'000'000);
  EXPECT_EQ(control.done.load(), f.matches);
  EXPECT_EQ(std::accumulate(f.survivors.begin(), f.survivors.end(), std::int64_t{0}), f.matches);

  torvo::RunControl before;
  before.cancel = true;
  const torvo::MatchForecast none = torvo::ForecastMatches(prepared, 100, 2, 1, &before);
  EXPECT_TRUE(none.cancelled);
  EXPECT_EQ(none.matches, 0);
}

TEST(Pairings, CellsAddUpReproducibleAndPinned) {
  const GameState prepared = Prepared();
  torvo::RunControl control;
  const torvo::PairingMatrix one = torvo::ForecastPairings(prepared, 40, 1, 77, &control);
  const torvo::PairingMatrix three = torvo::ForecastPairings(prepared, 40, 3, 77);
  EXPECT_FALSE(one.cancelled);
  EXPECT_EQ(control.done.load(), 25 * 40);
  const std::array<std::array<std::int64_t, 5>, 5> pinned = {{{0, 24, 0, 27, 0},
                                                              {34, 28, 40, 0, 40},
                                                              {10, 30, 0, 40, 6},
                                                              {38, 36, 0, 40, 18},
                                                              {0, 23, 40, 37, 40}}};
  for (int m = 0; m < 5; ++m) {
    for (int e = 0; e < 5; ++e) {
      SCOPED_TRACE(testing::Message() << m << " vs " << e);
      EXPECT_EQ(one.cells[m][e].bouts, 40);
      EXPECT_EQ(one.cells[m][e].own_wins, three.cells[m][e].own_wins);
      EXPECT_EQ(one.cells[m][e].own_wins, pinned[m][e]);
    }
  }
}

TEST(Pairings, ChampionsWinTheirRowAndColumn) {
  GameState prepared = Prepared();
  torvo_test::SetAbilities(prepared, prepared.lineup[1], kChampion);
  torvo_test::SetAbilities(prepared, torvo::kOpponentFirst + 3, kChampion);
  torvo_test::SetAbilities(prepared, prepared.lineup[4], kWeakling);
  const torvo::PairingMatrix m = torvo::ForecastPairings(prepared, 30, 2, 4);
  for (int e = 0; e < 5; ++e) {
    if (e != 3) {
      EXPECT_EQ(m.cells[1][e].own_wins, 30) << e;
    }
    EXPECT_EQ(m.cells[4][e].own_wins, 0) << e;
  }
  for (int own = 0; own < 5; ++own) {
    if (own != 1) {
      EXPECT_EQ(m.cells[own][3].own_wins, 0) << own;
    }
  }
}

TEST(Pairings, CancelLeavesEveryCellAlike) {
  torvo::RunControl control;
  torvo::PairingMatrix m;
  {
    Canceller canceller(control, 200);
    m = torvo::ForecastPairings(Prepared(), 10'000'000, 2, 1, &control);
  }
  EXPECT_TRUE(m.cancelled);
  std::int64_t total = 0, least = m.cells[0][0].bouts, most = least;
  for (const auto& row : m.cells)
    for (const torvo::PairingCell& c : row) {
      total += c.bouts;
      least = std::min(least, c.bouts);
      most = std::max(most, c.bouts);
    }
  EXPECT_EQ(total, control.done.load());
  EXPECT_LT(total, 25 * 10'000'000LL);
  // Each of the two workers takes every pairing in turn.
  EXPECT_LE(most - least, 2);
}

TEST(Orders, AllPermutationsAndTheIdentityIsTheForecast) {
  const GameState prepared = Prepared();
  const torvo::OrderRanking r = torvo::RankOrders(prepared, 60, 2, 41);
  EXPECT_FALSE(r.cancelled);
  ASSERT_EQ(r.orders.size(), 120u);
  std::set<torvo::Lineup> seen;
  torvo::Lineup sorted_own = prepared.lineup;
  std::sort(sorted_own.begin(), sorted_own.end());
  for (const torvo::OrderForecast& o : r.orders) {
    seen.insert(o.lineup);
    torvo::Lineup sorted = o.lineup;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, sorted_own);
    EXPECT_EQ(o.matches, 60);
  }
  EXPECT_EQ(seen.size(), 120u);

  // Common random numbers: every order plays the forecast's matches.
  const torvo::MatchForecast f = torvo::ForecastMatches(prepared, 60, 3, 41);
  auto identity = std::find_if(r.orders.begin(), r.orders.end(),
                               [&](const auto& o) { return o.lineup == prepared.lineup; });
  ASSERT_NE(identity, r.orders.end());
  EXPECT_EQ(identity->own_wins, f.own_wins);
  EXPECT_EQ(identity->bouts, f.bouts);

  for (std::size_t k = 1; k < r.orders.size(); ++k) {
    const auto& a = r.orders[k - 1];
    const auto& b = r.orders[k];
    EXPECT_TRUE(a.own_wins > b.own_wins || (a.own_wins == b.own_wins && a.bouts <= b.bouts)) << k;
  }
  // Another thread count ranks alike.
  const torvo::OrderRanking again = torvo::RankOrders(prepared, 60, 3, 41);
  for (std::size_t k = 0; k < r.orders.size(); ++k) {
    EXPECT_EQ(again.orders[k].lineup, r.orders[k].lineup);
    EXPECT_EQ(again.orders[k].own_wins, r.orders[k].own_wins);
  }
}

// With an unbeatable 中堅 and four warriors who fall at once, every order wins every match, and
// a match takes five bouts plus one for each warrior sent before the champion: the best orders
// send it first, ties in lexicographic order of the positions.
TEST(Orders, FewerBoutsThenLexicographicOrder) {
  GameState prepared = Prepared();
  const torvo::Lineup l = prepared.lineup;
  for (int p = 0; p < 5; ++p)
    torvo_test::SetAbilities(prepared, l[static_cast<std::size_t>(p)],
                             p == 2 ? kChampion : kWeakling);
  const torvo::OrderRanking r = torvo::RankOrders(prepared, 20, 2, 9);
  ASSERT_EQ(r.orders.size(), 120u);
  for (std::size_t k = 0; k < 120; ++k) {
    const auto& o = r.orders[k];
    const int champion_at =
        static_cast<int>(std::find(o.lineup.begin(), o.lineup.end(), l[2]) - o.lineup.begin());
    EXPECT_EQ(o.own_wins, 20) << k;
    EXPECT_EQ(champion_at, static_cast<int>(k / 24)) << k;
    EXPECT_EQ(o.bouts, 20 * (5 + champion_at)) << k;
  }
  EXPECT_EQ(r.orders[0].lineup, (torvo::Lineup{l[2], l[0], l[1], l[3], l[4]}));
  EXPECT_EQ(r.orders[1].lineup, (torvo::Lineup{l[2], l[0], l[1], l[4], l[3]}));
  EXPECT_EQ(r.orders[23].lineup, (torvo::Lineup{l[2], l[4], l[3], l[1], l[0]}));
  EXPECT_EQ(r.orders[24].lineup, (torvo::Lineup{l[0], l[2], l[1], l[3], l[4]}));
  EXPECT_EQ(r.orders[119].lineup, (torvo::Lineup{l[4], l[3], l[1], l[0], l[2]}));
}

TEST(Orders, CancelKeepsOnlyWholeOrders) {
  torvo::RunControl control;
  torvo::OrderRanking r;
  {
    Canceller canceller(control, 500);
    r = torvo::RankOrders(Prepared(), 1000, 2, 1, &control);
  }
  EXPECT_TRUE(r.cancelled);
  EXPECT_LT(r.orders.size(), 120u);
  for (const torvo::OrderForecast& o : r.orders) EXPECT_EQ(o.matches, 1000);
}

// The intervals the room's matrix and orders table show: the wins over the bouts (or matches)
// of that cell or order, pinned for 13 of 20; and over no trials at all the whole range [0, 1]:
// nothing is known yet, which is neither the NaN of 0 / 0 nor a sure 0.
TEST(Intervals, OfACellAndAnOrderPinned) {
  torvo::PairingCell cell;
  torvo::OrderForecast order;
  EXPECT_EQ(cell.win_rate(), 0.0);
  EXPECT_EQ(cell.interval(), (std::array<double, 2>{0.0, 1.0}));
  EXPECT_EQ(order.win_rate(), 0.0);
  EXPECT_EQ(order.win_rate_interval(), (std::array<double, 2>{0.0, 1.0}));

  cell.bouts = 20;
  cell.own_wins = 13;
  order.matches = 20;
  order.own_wins = 13;
  order.bouts = 70;  // the bouts of the matches play no part
  for (const std::array<double, 2>& ci : {cell.interval(), order.win_rate_interval()}) {
    EXPECT_NEAR(ci[0], 0.432854, 1e-6);
    EXPECT_NEAR(ci[1], 0.818808, 1e-6);
  }
  EXPECT_DOUBLE_EQ(order.win_rate(), 0.65);
}

// The fresh matches of the best orders: five identical warriors make all 120 orders one order, and
// one order cannot be better than itself.
TEST(OrderCheck, IdenticalWarriorsAreOneOrder) {
  GameState prepared = Prepared();
  for (std::int32_t slot : prepared.lineup) {
    torvo_test::SetAbilities(prepared, slot, {45, 29, 39, 29, 29, 29});
    torvo::SetField(prepared.slots[static_cast<std::size_t>(slot)].name, "Twin");
  }
  const torvo::OrderRanking r = torvo::RankOrders(prepared, 40, 2, 5);
  ASSERT_EQ(r.orders.size(), 120u);
  for (const torvo::OrderForecast& o : r.orders) EXPECT_EQ(o.own_wins, r.orders[0].own_wins);
  torvo::RunControl control;
  const torvo::OrderCheck check =
      torvo::RecheckBestOrders(prepared, r, 50, 2, 5, torvo::kCheckedOrders, &control);
  EXPECT_FALSE(check.cancelled);
  EXPECT_EQ(control.done.load(), 50);
  ASSERT_EQ(check.orders.size(), 1u);
  EXPECT_EQ(check.orders[0].ranked, 1);
  EXPECT_EQ(check.orders[0].fresh.matches, 50);
  EXPECT_FALSE(check.orders[0].no_clear_difference);
  // Fresh matches: the very matches of a forecast from the derived seed, not those ranked.
  const torvo::MatchForecast fresh = torvo::ForecastMatches(prepared, 50, 1, torvo::RecheckSeed(5));
  EXPECT_EQ(check.orders[0].fresh.own_wins, fresh.own_wins);
  EXPECT_EQ(check.orders[0].fresh.bouts, fresh.bouts);
  EXPECT_NE(torvo::RecheckSeed(5), 5u);

  // A name alone makes a warrior another: with one twin renamed, only where it stands counts.
  const torvo::Lineup l = prepared.lineup;
  torvo::SetField(prepared.slots[static_cast<std::size_t>(l[0])].name, "Other");
  EXPECT_FALSE(torvo::SameWarriors(prepared, l, {l[1], l[0], l[2], l[3], l[4]}));
  EXPECT_TRUE(torvo::SameWarriors(prepared, l, {l[0], l[2], l[1], l[4], l[3]}));
  const torvo::OrderCheck renamed = torvo::RecheckBestOrders(prepared, r, 20, 2, 5);
  EXPECT_EQ(renamed.orders.size(), 5u);
  for (const torvo::CheckedOrder& c : renamed.orders) {
    // All the same fighters: every order wins the same fresh matches, so none stands apart.
    EXPECT_EQ(c.fresh.own_wins, renamed.orders[0].fresh.own_wins);
    EXPECT_EQ(c.difference, 0.0);
    if (&c != &renamed.orders[0]) {
      EXPECT_TRUE(c.no_clear_difference);
    }
  }
}

// The two parties of Prepared with the own five in roster order: the order the ranking puts first
// also wins the most fresh matches, two of the next four fall clearly behind it and are not
// marked, the two that come close are. The rows keep the ranking's order. A seeded run, pinned: a
// slip in the seeds, the order of the rows or the paired test changes it.
TEST(OrderCheck, AClearlyBestOrderLeadsAndTheWorseAreNotMarked) {
  GameState prepared = Prepared();
  prepared.lineup = {0, 1, 2, 3, 4};
  const torvo::OrderRanking r = torvo::RankOrders(prepared, 400, 2, 17);
  torvo::RunControl control;
  const torvo::OrderCheck check =
      torvo::RecheckBestOrders(prepared, r, 1000, 2, 17, torvo::kCheckedOrders, &control);
  // The five leaders and the current order, which is not among them, on the same matches.
  EXPECT_EQ(control.done.load(), 6 * 1000);
  EXPECT_EQ(check.matches_per_order, 1000);
  ASSERT_EQ(check.orders.size(), 5u);
  EXPECT_EQ(check.current.fresh.lineup, prepared.lineup);
  EXPECT_EQ(r.orders[static_cast<std::size_t>(check.current.ranked - 1)].lineup, prepared.lineup);
  EXPECT_GT(check.current.ranked, 5);
  EXPECT_EQ(check.current.fresh.matches, 1000);
  EXPECT_EQ(check.current.fresh.own_wins,
            torvo::ForecastMatches(prepared, 1000, 1, torvo::RecheckSeed(17)).own_wins);
  EXPECT_DOUBLE_EQ(check.current.difference, (check.current.fresh.own_wins - 992) / 1000.0);
  EXPECT_EQ(torvo::CheckedOrderOf(prepared, check, prepared.lineup), &check.current);
  EXPECT_EQ(torvo::CheckedOrderOf(prepared, check, check.orders[2].fresh.lineup), &check.orders[2]);
  const struct {
    int ranked;
    std::int64_t fresh_wins;
    bool marked;
  } want[] = {{1, 992, false}, {2, 984, false}, {3, 990, true}, {4, 984, true}, {5, 964, false}};
  for (std::size_t k = 0; k < 5; ++k) {
    SCOPED_TRACE(k);
    const torvo::CheckedOrder& c = check.orders[k];
    EXPECT_EQ(c.ranked, want[k].ranked);
    EXPECT_EQ(c.fresh.lineup, r.orders[static_cast<std::size_t>(c.ranked - 1)].lineup);
    EXPECT_EQ(c.fresh.matches, 1000);
    EXPECT_EQ(c.fresh.own_wins, want[k].fresh_wins);
    EXPECT_EQ(c.no_clear_difference, want[k].marked);
    EXPECT_DOUBLE_EQ(c.difference, (c.fresh.own_wins - 992) / 1000.0);
    if (k > 0) {
      EXPECT_EQ(c.no_clear_difference,
                c.difference_interval[0] <= 0 && c.difference_interval[1] >= 0);
      EXPECT_LT(c.difference_interval[0], c.difference);
    }
  }
  // The paired interval of the second: 8 matches more lost by it than by the first, none better.
  EXPECT_NEAR(check.orders[1].difference_interval[0], -0.0153, 5e-5);
  EXPECT_NEAR(check.orders[1].difference_interval[1], -0.0007, 5e-5);
  // The first run flattered its leader: 396 of 400 there.
  EXPECT_EQ(r.orders[0].own_wins, 396);
}

// The roles swapped: the opponent's five play the own side and move first on a tie, the own five
// are the file. A state built that way by hand plays the very same matches.
TEST(SwapRoles, IsTheStateBuiltTheOtherWayRound) {
  const GameState prepared = Prepared();
  GameState hand;
  torvo::InitGameState(hand);
  hand.arena_speed = 3;
  for (int p = 0; p < 5; ++p) {
    const auto own = prepared.slots[static_cast<std::size_t>(prepared.lineup[p])].ability;
    const auto opp = prepared.slots[static_cast<std::size_t>(torvo::kOpponentFirst + p)].ability;
    torvo_test::SetAbilities(hand, p, {opp.at, opp.df, opp.hp, opp.in, opp.dx, opp.mp});
    torvo_test::SetAbilities(hand, torvo::kOpponentFirst + p,
                             {own.at, own.df, own.hp, own.in, own.dx, own.mp});
  }
  hand.lineup = {0, 1, 2, 3, 4};
  const GameState swapped = torvo::SwapRoles(prepared);
  EXPECT_EQ(swapped.lineup, hand.lineup);
  const torvo::MatchForecast f = torvo::ForecastMatches(swapped, 300, 2, 2026);
  ExpectSame(f, torvo::SimulateMatches(hand, 300, 1, 2026));
  // Pinned: the opponent's five win 110 of these 300 matches when they play the own side, where
  // the own five, playing, win 286 of the same seeds.
  EXPECT_EQ(f.own_wins, 110);
  EXPECT_EQ(f.bouts, 2521);
  // Swapping twice gives the parties back.
  const GameState back = torvo::SwapRoles(swapped);
  ExpectSame(torvo::ForecastMatches(back, 100, 2, 7), torvo::ForecastMatches(prepared, 100, 2, 7));
}

}  // namespace
