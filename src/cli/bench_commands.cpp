// bench: the engine's signature, its checksum over a fixed list of seeded matches, and how many
// matches a second it plays.
#include <CLI/CLI.hpp>
#include <chrono>
#include <iostream>
#include <memory>
#include <nlohmann/json.hpp>

#include "arena/engine_bench.h"
#include "cli/cli_context.h"

namespace {

// The clock runs around RunEngineBench alone, so converting and printing the results never counts
// in the rate. The match count comes from the returned bench rather than from the argument.
void BenchCommand(int matches, bool json) {
  const auto start = std::chrono::steady_clock::now();
  const torvo::EngineBench bench = torvo::RunEngineBench(matches);
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  // A run too short for the clock to measure gives a rate of 0 instead of a division by zero. For
  // example, 3000 matches in 1.5 seconds give 2000.
  const double per_second = seconds > 0 ? bench.matches / seconds : 0.0;
  if (json) {
    // The checksum goes out as a string because JSON readers that hold numbers as doubles would
    // round integers above 2^53.
    std::cout << nlohmann::json{{"matches", bench.matches},
                                {"own_wins", bench.own_wins},
                                {"checksum", std::to_string(bench.checksum)},
                                {"matches_per_second", per_second}}
                     .dump(2)
              << "\n";
    return;
  }
  std::cout << "Bench: " << bench.checksum << "\n"
            << bench.matches << " matches, " << bench.own_wins << " won by the own side, "
            << static_cast<long long>(per_second) << " matches/s\n";
}

}  // namespace

void AddBenchCommands(CLI::App& app, CliContext&) {
  CLI::App* bench = app.add_subcommand(
      "bench",
      "The engine's checksum over a fixed list of seeded matches (it changes only when a rule or "
      "a draw changes; quote it in a commit that changes the rules) and the matches per second");
  // The callback runs during parsing, after this function has returned, so it shares ownership of
  // the option values; plain locals would dangle.
  auto matches = std::make_shared<int>(torvo::kEngineBenchMatches);
  auto json = std::make_shared<bool>(false);
  bench->add_option("-n", *matches, "Matches (default 3000, the count the checksum is pinned at)")
      ->check(CLI::Range(1, 10000000));
  bench->add_flag("--json", *json, "Machine-readable output");
  bench->callback([matches, json] { BenchCommand(*matches, *json); });
}
