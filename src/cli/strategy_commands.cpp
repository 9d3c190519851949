// forecast, matrix, orders: the strategy room's odds against a party file, from the terminal.
#include <CLI/CLI.hpp>
#include <chrono>
#include <iomanip>
#include <iostream>
#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>

#include "arena/match_simulation.h"
#include "cli/cli_context.h"
#include "stats/intervals.h"
#include "strategy/strategy.h"

namespace {

// One set per subcommand, filled by the parser. The 0 in count is replaced by the command's own
// default before parsing.
struct StrategyOptions {
  std::string opponent;
  int count = 0;  // matches, bouts per pair or matches per order
  int threads = 0;
  bool json = false;
};

// What every strategy command starts from: the match state, the base seed and the threads.
struct Setup {
  torvo::GameState state;
  std::uint32_t base = 0;
  int threads = 1;
};

Setup Prepare(CliContext& ctx, const StrategyOptions& o) {
  // The state is loaded first because RunBaseSeed reads the seeds it carries; the 0 and 1 only
  // hold the places until the next two lines.
  Setup s{LoadMatchState(ctx, o.opponent), 0, 1};
  s.base = torvo::RunBaseSeed(s.state.seeds, ctx.seed);
  s.threads = torvo::WorkerThreads(o.threads);
  return s;
}

// Runs from its construction, so the commands create it after Prepare and the loading of the party
// file is not in the time. Report stores nothing and does not stop the clock.
class Stopwatch {
 public:
  // "<what> <count> <units> in 0.123 s on 2 thread(s): 1234 <units>/s" on stderr.
  void Report(const std::string& what, std::int64_t count, const std::string& units,
              int threads) const {
    double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
    // Written to stderr to leave stdout to the results, which matters for --json. 4000 matches in
    // 2 s give 2000 matches/s; if the clock shows no time passed, the rate is 0.
    std::cerr << what << " " << count << " " << units << " in " << std::fixed
              << std::setprecision(3) << seconds << " s on " << threads
              << " thread(s): " << std::setprecision(0) << (seconds > 0 ? count / seconds : 0.0)
              << " " << units << "/s\n";
  }

 private:
  std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
};

std::string IntervalText(const std::array<double, 2>& ci) {
  return "95% interval " + Percent(ci[0]) + " to " + Percent(ci[1]);
}

// slot indexes the whole slot array: a roster slot for an own warrior, kOpponentFirst plus the
// position for an opponent. An own position has to go through the line-up first.
std::string WarriorName(const torvo::GameState& state, int slot) {
  return Utf8(state.slots[static_cast<std::size_t>(slot)].name);
}

std::string PositionName(int position) { return Utf8(torvo::PositionName(position)); }

nlohmann::json Header(const Setup& s, const StrategyOptions& o) {
  return {{"opponent_file", o.opponent},
          {"opponent_party", Utf8(s.state.opponent_party_name)},
          {"own_party", Utf8(s.state.own_party_name)}};
}

// Plays the match-up twice, once with the own party playing against the file and once the other
// way round, and prints both results. Each run is asked for o.count matches, so the default 2000
// means 4000 in all.
void Forecast(CliContext& ctx, const StrategyOptions& o) {
  Setup s = Prepare(ctx, o);
  Stopwatch watch;
  torvo::MatchForecast f = torvo::ForecastMatches(s.state, o.count, s.threads, s.base);
  // The same parties with the roles swapped, on the same seeds: the other player plays the own
  // file, and the own five's wins are that side's losses.
  const torvo::MatchForecast swapped =
      torvo::ForecastMatches(torvo::SwapRoles(s.state), o.count, s.threads, s.base);
  watch.Report("forecast", f.matches + swapped.matches, "matches", s.threads);
  const std::int64_t file_wins = swapped.own_losses();
  // If the playing side loses 1100 of 2000 swapped matches, the own file has won 1100 and the rate
  // is 0.55. The casts avoid an integer division.
  const double file_rate =
      swapped.matches ? static_cast<double>(file_wins) / static_cast<double>(swapped.matches) : 0.0;
  const auto file_ci = torvo::WilsonInterval(file_wins, swapped.matches);

  const auto ci = f.win_rate_interval();
  const int toughest = f.toughest_opponent();
  // The opponents stand in the slots from kOpponentFirst on in bout order, so position 2 is slot
  // kOpponentFirst + 2.
  const int toughest_slot = torvo::kOpponentFirst + toughest;
  if (o.json) {
    nlohmann::json out = Header(s, o);
    out["matches"] = f.matches;
    out["own_wins"] = f.own_wins;
    out["own_losses"] = f.matches - f.own_wins;
    out["win_rate"] = f.win_rate();
    out["win_rate_95"] = {ci[0], ci[1]};
    out["mean_bouts"] = f.mean_bouts();
    out["survivors"] = f.survivors;
    out["bouts_won_by_position"] = f.own_bouts_won;
    out["opponent_bouts_won_by_position"] = f.opponent_bouts_won;
    out["toughest_opponent"] = {{"position", toughest},
                                {"position_name", PositionName(toughest)},
                                {"name", WarriorName(s.state, toughest_slot)},
                                {"own_warriors_beaten", f.opponent_bouts_won[toughest]}};
    out["played_by_opponent"] = {{"matches", swapped.matches},
                                 {"own_wins", file_wins},
                                 {"win_rate", file_rate},
                                 {"win_rate_95", {file_ci[0], file_ci[1]}}};
    std::cout << out.dump(2) << "\n";
    return;
  }
  std::cout << Utf8(s.state.own_party_name) << " vs " << Utf8(s.state.opponent_party_name) << " ("
            << o.opponent << "), " << f.matches << " matches\n"
            << "own wins: " << f.own_wins << "  losses: " << f.matches - f.own_wins << "\n"
            << "win rate: " << Percent(f.win_rate()) << " (" << IntervalText(ci) << ")\n"
            << std::fixed << std::setprecision(2) << "mean bouts per match: " << f.mean_bouts()
            << "\n"
            << "own warriors left standing:";
  // Runs up to and including kPartySize, because the index is the number of own warriors left,
  // from none to the whole party.
  for (int k = 0; k <= torvo::kPartySize; ++k) std::cout << "  " << k << ": " << f.survivors[k];
  std::cout << "\nown warriors beaten by position:";
  for (int e = 0; e < torvo::kPartySize; ++e)
    std::cout << "  " << PositionName(e) << " " << f.opponent_bouts_won[e];
  std::cout << "\ntoughest opponent: " << PositionName(toughest) << " "
            << WarriorName(s.state, toughest_slot) << " (beat " << f.opponent_bouts_won[toughest]
            << " own warriors)\n"
            << "played by the opponent (roles swapped, own file against their five): own wins "
            << file_wins << ", " << Percent(file_rate) << " (" << IntervalText(file_ci) << ")\n";
}

void Matrix(CliContext& ctx, const StrategyOptions& o) {
  Setup s = Prepare(ctx, o);
  Stopwatch watch;
  torvo::PairingMatrix m = torvo::ForecastPairings(s.state, o.count, s.threads, s.base);
  // 25 is the five own warriors times the five opponents: 1000 bouts a pair come to 25000.
  watch.Report("matrix of", static_cast<std::int64_t>(o.count) * 25, "bouts", s.threads);

  if (o.json) {
    nlohmann::json out = Header(s, o);
    out["bouts_per_pair"] = o.count;
    nlohmann::json own = nlohmann::json::array(), opp = nlohmann::json::array();
    for (int p = 0; p < torvo::kPartySize; ++p) {
      // Own names go through the line-up, which gives the roster slot at position p; opponents are
      // stored by position already. The two lists label the rows and columns of cells in the same
      // order.
      own.push_back(WarriorName(s.state, s.state.lineup[p]));
      opp.push_back(WarriorName(s.state, torvo::kOpponentFirst + p));
    }
    out["own"] = own;
    out["opponents"] = opp;
    nlohmann::json rows = nlohmann::json::array();
    // The outer array follows the own position, the inner one the opponent's, so cells[1][3] is
    // the own second warrior against the opponent's fourth.
    for (const auto& row : m.cells) {
      nlohmann::json cells = nlohmann::json::array();
      for (const torvo::PairingCell& c : row) {
        const auto ci = c.interval();
        cells.push_back({{"bouts", c.bouts},
                         {"own_wins", c.own_wins},
                         {"win_rate", c.win_rate()},
                         {"win_rate_95", {ci[0], ci[1]}}});
      }
      rows.push_back(cells);
    }
    out["cells"] = rows;
    std::cout << out.dump(2) << "\n";
    return;
  }
  std::cout << Utf8(s.state.own_party_name) << " vs " << Utf8(s.state.opponent_party_name) << " ("
            << o.opponent << "), " << o.count << " bouts per pairing\n"
            << "own win rate of one bout, own position (rows) against opponent position "
               "(columns):\n";
  // A key for the column heads: o0, o1 and so on stand for the opponents, so the columns can stay
  // eight characters wide whatever the names are.
  for (int e = 0; e < torvo::kPartySize; ++e)
    std::cout << "  "
              << "o" << e << " " << PositionName(e) << " "
              << WarriorName(s.state, torvo::kOpponentFirst + e) << "\n";
  std::cout << "     ";
  // setw pads only the next item, so the label has to be one string; + binds tighter than <<,
  // which joins it first.
  for (int e = 0; e < torvo::kPartySize; ++e) std::cout << std::setw(8) << "o" + std::to_string(e);
  std::cout << "\n";
  for (int p = 0; p < torvo::kPartySize; ++p) {
    std::cout << PositionName(p) << " ";
    for (const torvo::PairingCell& c : m.cells[p])
      std::cout << std::setw(8) << Percent(c.win_rate());
    std::cout << "  " << WarriorName(s.state, s.state.lineup[p]) << "\n";
  }
}

// Each warrior with its roster slot, since two warriors may share a name.
std::string OrderNames(const torvo::GameState& state, const torvo::OrderForecast& order) {
  std::string names;
  for (int p = 0; p < torvo::kPartySize; ++p)
    names += (p ? " / " : "") + std::to_string(order.lineup[p]) + ":" +
             WarriorName(state, order.lineup[p]);
  return names;
}

// Ranks the orders on o.count matches each, then plays the best ones again. The second measurement
// matters because the top of a long ranking is partly there by luck, so its first win rates tend
// to be too high; fresh matches do not carry that bias.
void Orders(CliContext& ctx, const StrategyOptions& o) {
  Setup s = Prepare(ctx, o);
  Stopwatch watch;
  torvo::OrderRanking r = torvo::RankOrders(s.state, o.count, s.threads, s.base);
  const torvo::OrderCheck check = torvo::RecheckBestOrders(s.state, r, o.count, s.threads, s.base);
  // The pointer tells where the current line-up was re-measured: in the list of best orders or, if
  // it points at check.current, apart from it. Only in the second case does it add a batch of
  // matches to the count below.
  const bool current_apart =
      torvo::CheckedOrderOf(s.state, check, s.state.lineup) == &check.current;
  // With 2000 matches an order, 120 orders, five re-measured ones and the current one apart, the
  // count is 2000 * 126 = 252000.
  watch.Report("orders of",
               static_cast<std::int64_t>(o.count) *
                   (torvo::kOrderCount + static_cast<std::int64_t>(check.orders.size()) +
                    (current_apart ? 1 : 0)),
               "matches", s.threads);

  // Index into the ranking, shown as a rank one higher. It stays -1, which shows as rank 0, if no
  // ranked order equals the line-up.
  int current = -1;
  for (std::size_t k = 0; k < r.orders.size(); ++k)
    if (r.orders[k].lineup == s.state.lineup) current = static_cast<int>(k);
  if (o.json) {
    nlohmann::json out = Header(s, o);
    out["matches_per_order"] = o.count;
    out["current_rank"] = current + 1;
    // An order's line of the ranking, and of the re-measured best orders with more beside it.
    auto order_json = [&s](std::size_t k, const torvo::OrderForecast& order) {
      const auto ci = order.win_rate_interval();
      nlohmann::json names = nlohmann::json::array();
      for (std::int32_t slot : order.lineup) names.push_back(WarriorName(s.state, slot));
      return nlohmann::json{{"rank", k + 1},
                            {"lineup", order.lineup},
                            {"names", names},
                            {"matches", order.matches},
                            {"own_wins", order.own_wins},
                            {"win_rate", order.win_rate()},
                            {"win_rate_95", {ci[0], ci[1]}},
                            {"mean_bouts", order.matches ? static_cast<double>(order.bouts) /
                                                               static_cast<double>(order.matches)
                                                         : 0.0}};
    };
    nlohmann::json orders = nlohmann::json::array();
    for (std::size_t k = 0; k < r.orders.size(); ++k) orders.push_back(order_json(k, r.orders[k]));
    out["orders"] = orders;
    nlohmann::json rechecked = nlohmann::json::array();
    for (std::size_t k = 0; k < check.orders.size(); ++k) {
      const torvo::CheckedOrder& c = check.orders[k];
      // order_json gives this line a rank by its place among the re-measured orders; ranked keeps
      // the place from the first ranking, so an order can show rank 2 and ranked 5.
      nlohmann::json line = order_json(k, c.fresh);
      line["ranked"] = c.ranked;
      line["difference"] = c.difference;
      line["difference_95"] = {c.difference_interval[0], c.difference_interval[1]};
      line["no_clear_difference"] = c.no_clear_difference;
      rechecked.push_back(line);
    }
    out["rechecked"] = rechecked;
    // The current order on those very fresh matches.
    if (const torvo::CheckedOrder* c = torvo::CheckedOrderOf(s.state, check, s.state.lineup)) {
      nlohmann::json line = order_json(static_cast<std::size_t>(current), c->fresh);
      line["ranked"] = c->ranked;
      line["difference"] = c->difference;
      line["difference_95"] = {c->difference_interval[0], c->difference_interval[1]};
      out["current_rechecked"] = line;
    }
    std::cout << out.dump(2) << "\n";
    return;
  }
  std::cout << Utf8(s.state.own_party_name) << " vs " << Utf8(s.state.opponent_party_name) << " ("
            << o.opponent << "), " << o.count << " matches for each of " << r.orders.size()
            << " orders\n"
            << "best orders, measured again on " << check.matches_per_order
            << " fresh matches each:\n";
  for (std::size_t k = 0; k < check.orders.size(); ++k) {
    const torvo::CheckedOrder& c = check.orders[k];
    // The fresh rate comes first, the earlier rank in brackets. no_clear_difference decides the
    // remark; failing that, a difference interval wholly above 0, say 0.01 to 0.04, is called
    // clearly better, and one that is not gets no remark.
    std::cout << (k + 1) << ". " << Percent(c.fresh.win_rate()) << " ("
              << IntervalText(c.fresh.win_rate_interval()) << ")  " << OrderNames(s.state, c.fresh)
              << "  (ranked " << c.ranked << " of " << r.orders.size()
              << (c.no_clear_difference          ? ", no clear difference"
                  : c.difference_interval[0] > 0 ? ", clearly better than the first"
                                                 : "")
              << ")\n";
  }
  // The line is left out when there is no fresh measurement of the current order. Its rate comes
  // from the fresh matches, so it can be compared with the list above, while its rank comes from
  // the first ranking.
  if (const torvo::CheckedOrder* c = torvo::CheckedOrderOf(s.state, check, s.state.lineup)) {
    std::cout << "current order: rank " << current + 1 << " of " << r.orders.size()
              << ", on the same fresh matches " << Percent(c->fresh.win_rate()) << " ("
              << IntervalText(c->fresh.win_rate_interval()) << ")\n";
  }
}

CLI::App* AddStrategyCommand(CLI::App& app, CliContext& ctx, const char* name,
                             const char* description, const char* count_help, int count,
                             void (*run)(CliContext&, const StrategyOptions&)) {
  CLI::App* cmd = app.add_subcommand(name, description);
  // Shared because the parser writes into these fields and the callback reads them after this
  // function has returned. The default count has to be in place before parsing, or it would
  // overwrite the value from -n.
  auto o = std::make_shared<StrategyOptions>();
  o->count = count;
  cmd->add_option("OPPONENT", o->opponent, "Party file in the game folder")->required();
  cmd->add_option("-n", o->count, count_help)->check(CLI::Range(1, 10000000));
  cmd->add_option("--threads", o->threads, "Threads (default: one per core)")
      ->check(CLI::Range(1, 256));
  cmd->add_flag("--json", o->json, "Results only, as one JSON object");
  // The copy of o keeps the options alive and is read only at the call, once they are filled in.
  // ctx is captured by reference, so it has to live until parsing is over.
  cmd->callback([&ctx, o, run] { run(ctx, *o); });
  return cmd;
}

}  // namespace

void AddStrategyCommands(CLI::App& app, CliContext& ctx) {
  AddStrategyCommand(app, ctx, "forecast",
                     "The own line-up's chances against a party file: win rate, bouts, survivors, "
                     "the toughest opponent, and the own file played by the opponent",
                     "Number of matches (default 2000)", 2000, Forecast);
  AddStrategyCommand(app, ctx, "matrix",
                     "Single-bout win rates of each own warrior against each opponent warrior",
                     "Bouts per pairing (default 1000)", 1000, Matrix);
  // The count is per order here, so the default alone means 120 * 2000 = 240000 matches before the
  // best orders are measured again, far more than the other two commands play by default.
  AddStrategyCommand(app, ctx, "orders",
                     "All 120 orders of the own five against a party file; the best five "
                     "measured again on fresh matches (all 120 as ranked with --json)",
                     "Matches per order (default 2000)", 2000, Orders);
}
