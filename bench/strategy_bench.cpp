// The strategy room's costs, measured against simulate in the same run:
//
//   strategy_bench [matches] [rounds]    forecast of matches (default 2000) against SimulateMatches
//                                        of the same matches, on one and two threads, rounds times
//                                        (default 15), medians and ratios; then all 120 orders at
//                                        matches per order on two threads (3 rounds, median)
//   strategy_bench recheck [matches] [recheck]
//                                        ranks the orders at matches per order (default 2000), then
//                                        again with fresh seeds at recheck per order (default
//                                        20000), and tells whether the first best order is still
//                                        best within its interval
//   strategy_bench honest [matches] [truth] [runs] [attack]
//                                        what the orders tab shows for its first row, before and
//                                        after the fresh re-measure, against the same order
//                                        measured on truth matches (default 20000) of a seed of its
//                                        own, for runs base seeds (default 5), with the means;
//                                        attack is added to every opponent's (default 0)
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "arena/match_simulation.h"
#include "bench_parties.h"
#include "registry/abilities.h"
#include "strategy/strategy.h"

namespace {

using bench::Median;
using bench::Prepared;

using Clock = std::chrono::steady_clock;

template <typename F>
double Seconds(F&& f) {
  auto t0 = Clock::now();
  f();
  return std::chrono::duration<double>(Clock::now() - t0).count();
}

std::string OrderText(const torvo::OrderForecast& o) {
  std::string s;
  for (int p = 0; p < torvo::kPartySize; ++p) s += (p ? "-" : "") + std::to_string(o.lineup[p]);
  return s;
}

int Cost(int matches, int rounds) {
  const std::uint32_t base_seed = 20240310;
  const torvo::GameState prepared = Prepared();
  std::printf("forecast against simulate, %d matches, %d rounds, medians\n", matches, rounds);
  for (int threads : {1, 2}) {
    std::vector<double> sim, fc;
    for (int r = 0; r < rounds; ++r) {
      // Alternate which goes first, so that neither always meets a warm or a cold machine.
      torvo::SimulationSummary s;
      torvo::MatchForecast f;
      auto run_sim = [&] { s = torvo::SimulateMatches(prepared, matches, threads, base_seed); };
      auto run_fc = [&] {
        torvo::RunControl control;
        f = torvo::ForecastMatches(prepared, matches, threads, base_seed, &control);
      };
      if (r % 2 == 0) {
        sim.push_back(Seconds(run_sim));
        fc.push_back(Seconds(run_fc));
      } else {
        fc.push_back(Seconds(run_fc));
        sim.push_back(Seconds(run_sim));
      }
      if (f.own_wins != s.own_wins || f.bouts != s.bouts) {
        std::fprintf(stderr, "forecast and simulate disagree\n");
        return 1;
      }
    }
    const double ts = Median(sim), tf = Median(fc);
    std::printf(
        "  %d thread(s): simulate %.4f s, forecast %.4f s, ratio forecast / simulate %.3f\n",
        threads, ts, tf, tf / ts);
  }

  std::vector<double> orders;
  torvo::OrderRanking ranking;
  for (int r = 0; r < 3; ++r)
    orders.push_back(
        Seconds([&] { ranking = torvo::RankOrders(prepared, matches, 2, base_seed); }));
  const double to = Median(orders);
  std::printf("all 120 orders x %d matches on 2 threads: %.2f s (%.0f matches/s)\n", matches, to,
              120.0 * matches / to);
  const auto& best = ranking.orders.front();
  std::printf("best order %s: %.2f%%\n", OrderText(best).c_str(), 100 * best.win_rate());
  return 0;
}

int Recheck(int matches, int recheck) {
  const torvo::GameState prepared = Prepared();
  auto t0 = Clock::now();
  const torvo::OrderRanking first = torvo::RankOrders(prepared, matches, 2, 20240310);
  auto t1 = Clock::now();
  // Fresh seeds: the re-measure shares no match with the first ranking.
  const torvo::OrderRanking again = torvo::RankOrders(prepared, recheck, 2, 777);
  auto t2 = Clock::now();
  const torvo::OrderForecast& chosen = first.orders.front();
  auto found = std::find_if(again.orders.begin(), again.orders.end(),
                            [&](const auto& o) { return o.lineup == chosen.lineup; });
  const torvo::OrderForecast& re = *found;
  const torvo::OrderForecast& top = again.orders.front();
  const auto ci = chosen.win_rate_interval();
  const auto re_ci = re.win_rate_interval();
  const auto top_ci = top.win_rate_interval();
  std::printf("ranked at %d per order in %.1f s, re-measured at %d per order in %.1f s\n", matches,
              std::chrono::duration<double>(t1 - t0).count(), recheck,
              std::chrono::duration<double>(t2 - t1).count());
  std::printf("best at %d:        %s  %.2f%% (%.2f%% to %.2f%%)\n", matches,
              OrderText(chosen).c_str(), 100 * chosen.win_rate(), 100 * ci[0], 100 * ci[1]);
  std::printf("the same at %d:   %s  %.2f%% (%.2f%% to %.2f%%), rank %d\n", recheck,
              OrderText(re).c_str(), 100 * re.win_rate(), 100 * re_ci[0], 100 * re_ci[1],
              static_cast<int>(found - again.orders.begin()) + 1);
  std::printf("best at %d:       %s  %.2f%% (%.2f%% to %.2f%%)\n", recheck, OrderText(top).c_str(),
              100 * top.win_rate(), 100 * top_ci[0], 100 * top_ci[1]);
  std::printf("the other top five at %d:", recheck);
  for (std::size_t k = 1; k < 5; ++k)
    std::printf("  %s %.2f%%", OrderText(again.orders[k]).c_str(),
                100 * again.orders[k].win_rate());
  std::printf("\n");
  // Best within its interval: no order re-measured beats the chosen one by more than the chosen
  // order's own 95% interval reaches.
  const bool ok = top.win_rate() <= re_ci[1];
  std::printf("chosen order best within its interval: %s\n", ok ? "yes" : "no");
  return ok ? 0 : 1;
}

int Honest(int matches, int truth, int runs, int opponent_attack) {
  torvo::GameState prepared = Prepared();
  for (int p = 0; p < torvo::kPartySize; ++p) {
    prepared.slots[static_cast<std::size_t>(torvo::kOpponentFirst + p)].ability.at +=
        opponent_attack;
    torvo::RederiveClass(prepared, torvo::kOpponentFirst + p);
  }
  double ranked_sum = 0, fresh_sum = 0, truth_sum = 0;
  std::printf(
      "first row of the orders tab at %d matches per order, truth at %d matches, opponents' "
      "attack +%d\n",
      matches, truth, opponent_attack);
  std::printf("%-10s  %-10s  %8s  %8s  %8s\n", "base seed", "order", "ranked", "fresh", "truth");
  for (int run = 0; run < runs; ++run) {
    const std::uint32_t base = 20240310u + static_cast<std::uint32_t>(run);
    const torvo::OrderRanking ranking = torvo::RankOrders(prepared, matches, 2, base);
    const torvo::OrderCheck check = torvo::RecheckBestOrders(prepared, ranking, matches, 2, base);
    const torvo::CheckedOrder& shown = check.orders.front();
    const torvo::OrderForecast& ranked = ranking.orders[static_cast<std::size_t>(shown.ranked - 1)];
    const torvo::OrderForecast& top = ranking.orders.front();
    torvo::GameState order = prepared;
    order.lineup = shown.fresh.lineup;
    const torvo::MatchForecast measured = torvo::ForecastMatches(order, truth, 2, 777 + base);
    std::printf("%-10u  %-10s  %7.2f%%  %7.2f%%  %7.2f%%   (ranking's first: %s %.2f%%)\n", base,
                OrderText(shown.fresh).c_str(), 100 * ranked.win_rate(),
                100 * shown.fresh.win_rate(), 100 * measured.win_rate(), OrderText(top).c_str(),
                100 * top.win_rate());
    ranked_sum += top.win_rate();
    fresh_sum += shown.fresh.win_rate();
    truth_sum += measured.win_rate();
  }
  std::printf("means: first row before %.2f%%, first row now %.2f%%, its truth %.2f%%\n",
              100 * ranked_sum / runs, 100 * fresh_sum / runs, 100 * truth_sum / runs);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1 && std::strcmp(argv[1], "honest") == 0)
    return Honest(argc > 2 ? std::atoi(argv[2]) : 2000, argc > 3 ? std::atoi(argv[3]) : 20000,
                  argc > 4 ? std::atoi(argv[4]) : 5, argc > 5 ? std::atoi(argv[5]) : 0);
  if (argc > 1 && std::strcmp(argv[1], "recheck") == 0)
    return Recheck(argc > 2 ? std::atoi(argv[2]) : 2000, argc > 3 ? std::atoi(argv[3]) : 20000);
  return Cost(argc > 1 ? std::atoi(argv[1]) : 2000, argc > 2 ? std::atoi(argv[2]) : 15);
}
