// simulate: what the own line-up's chances are against a party file, over many matches.
#include <CLI/CLI.hpp>
#include <chrono>
#include <iomanip>
#include <iostream>
#include <memory>
#include <nlohmann/json.hpp>

#include "arena/match_simulation.h"
#include "cli/cli_context.h"

namespace {

// The parser fills this in for one run; an option that is not given leaves its field at the
// initial value.
struct SimulateOptions {
  std::string opponent;
  int matches = 1000;
  // 0 stands for an option not given, since the parser accepts only 1 to 256; WorkerThreads turns
  // it into the count used.
  int threads = 0;
  bool json = false;
};

void Simulate(CliContext& ctx, const SimulateOptions& o) {
  torvo::GameState state = LoadMatchState(ctx, o.opponent);
  const std::uint32_t base = torvo::RunBaseSeed(state.seeds, ctx.seed);
  int threads = torvo::WorkerThreads(o.threads);

  auto start = std::chrono::steady_clock::now();
  torvo::SimulationSummary s = torvo::SimulateMatches(state, o.matches, threads, base);
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  // Timing goes to stderr so that stdout carries the results alone and --json output can be piped
  // into a parser. 1000 matches in 0.5 s print as 2000 matches/s; a measured time of 0 prints 0
  // instead of dividing by it.
  std::cerr << "simulated " << s.matches << " matches in " << std::fixed << std::setprecision(3)
            << seconds << " s on " << threads << " thread(s): " << std::setprecision(0)
            << (seconds > 0 ? s.matches / seconds : 0.0) << " matches/s\n";

  // Lower bound first, then upper, both as fractions: the JSON keeps 0.534 as it is, the text
  // multiplies by 100 and prints 53.4%.
  auto interval = s.win_rate_interval();
  if (o.json) {
    nlohmann::json by_position = nlohmann::json::array();
    for (std::int64_t w : s.own_bouts_won) by_position.push_back(w);
    nlohmann::json out = {{"opponent_file", o.opponent},
                          {"opponent_party", Utf8(state.opponent_party_name)},
                          {"own_party", Utf8(state.own_party_name)},
                          {"matches", s.matches},
                          {"own_wins", s.own_wins},
                          {"own_losses", s.own_losses()},
                          {"win_rate", s.win_rate()},
                          {"win_rate_95", {interval[0], interval[1]}},
                          {"mean_bouts", s.mean_bouts()},
                          {"bouts_won_by_position", by_position}};
    std::cout << out.dump(2) << "\n";
    return;
  }
  std::cout << Utf8(state.own_party_name) << " vs " << Utf8(state.opponent_party_name) << " ("
            << o.opponent << "), " << s.matches << " matches\n"
            << "own wins: " << s.own_wins << "  losses: " << s.own_losses() << "\n"
            << std::fixed << std::setprecision(1) << "win rate: " << 100 * s.win_rate()
            << "% (95% interval " << 100 * interval[0] << "% to " << 100 * interval[1] << "%)\n"
            << std::setprecision(2) << "mean bouts per match: " << s.mean_bouts() << "\n"
            << "bouts won per match by position:";
  // 1200 bouts won in 1000 matches print as 1.20; the cast keeps the division from dropping the
  // fraction, and the two decimals are still set from the line of the mean.
  for (int p = 0; p < 5; ++p)
    std::cout << "  " << Utf8(torvo::PositionName(p)) << " "
              << (s.matches ? static_cast<double>(s.own_bouts_won[p]) / s.matches : 0.0);
  std::cout << "\n";
}

}  // namespace

void AddSimulateCommands(CLI::App& app, CliContext& ctx) {
  CLI::App* sim = app.add_subcommand(
      "simulate", "Play many matches against a party file without commentary, waits or files");
  // The callback runs during parsing, after this function has returned, and the parser writes into
  // these fields; the pointer copied into the lambda keeps them alive until then. ctx is captured
  // by reference and must outlive the parse.
  auto o = std::make_shared<SimulateOptions>();
  sim->add_option("OPPONENT", o->opponent, "Party file in the game folder")->required();
  sim->add_option("-n", o->matches, "Number of matches (default 1000)")
      ->check(CLI::Range(1, 100000000));
  sim->add_option("--threads", o->threads, "Threads (default: one per core)")
      ->check(CLI::Range(1, 256));
  sim->add_flag("--json", o->json, "Results only, as one JSON object");
  sim->callback([&ctx, o] { Simulate(ctx, *o); });
}
