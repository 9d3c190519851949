// The league against `simulate` of the very same matches: a league of T party files (every
// ordered pair, N matches each, on two threads) and, as the baseline measured in the same run,
// SimulateMatches of each pairing with the same seeds on two threads, one pairing after another.
//
//   league_bench [teams] [matches]     defaults 50 and 200 (490,000 matches)
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <random>
#include <vector>

#include "arena/match_simulation.h"
#include "files/party_file.h"
#include "league/league.h"
#include "registry/abilities.h"

namespace {

using Clock = std::chrono::steady_clock;

// T parties of registered-looking warriors (six abilities of at least 10, summing to 200).
std::vector<torvo::LeagueTeam> MakeTeams(int count) {
  std::mt19937 random(20261216);
  std::vector<torvo::LeagueTeam> teams;
  for (int t = 0; t < count; ++t) {
    auto s = std::make_unique<torvo::GameState>();
    s->seeds = torvo::SeedSource(static_cast<std::uint32_t>(t + 1));
    torvo::InitGameState(*s);
    for (int p = 0; p < torvo::kPartySize; ++p) {
      int a[6] = {10, 10, 10, 10, 10, 10};
      for (int k = 0; k < 140; ++k) ++a[random() % 6];
      for (int i = 0; i < 6; ++i) s->slots[p].ability[i] = a[i];
      torvo::RederiveClass(*s, p);
    }
    torvo::SetField(s->own_party_name, "T" + std::to_string(t));
    torvo::LeagueTeam team;
    if (!torvo::TeamFromPartyFile("T" + std::to_string(t) + ".PFD", torvo::PartyFileBytes(*s), team))
      std::abort();
    teams.push_back(std::move(team));
  }
  return teams;
}

}  // namespace

int main(int argc, char** argv) {
  const int count = argc > 1 ? std::atoi(argv[1]) : 50;
  const int matches = argc > 2 ? std::atoi(argv[2]) : 200;
  const std::uint32_t seed = 77;
  const std::vector<torvo::LeagueTeam> teams = MakeTeams(count);
  const long long total = static_cast<long long>(count) * (count - 1) * matches;

  auto start = Clock::now();
  std::int64_t baseline_wins = 0;
  auto prepared = std::make_unique<torvo::GameState>();
  for (int a = 0; a < count; ++a)
    for (int b = 0; b < count; ++b) {
      if (a == b) continue;
      torvo::SetUpPairing(*prepared, teams[a], teams[b]);
      baseline_wins += torvo::SimulateMatches(*prepared, matches, 2, seed).own_wins;
    }
  const double simulate_s = std::chrono::duration<double>(Clock::now() - start).count();

  start = Clock::now();
  const torvo::LeagueTable table = torvo::PlayLeague(teams, matches, 2, seed);
  const double league_s = std::chrono::duration<double>(Clock::now() - start).count();
  std::int64_t league_wins = 0;
  for (const auto& row : table.pairs)
    for (const auto& r : row) league_wins += r.wins;

  std::printf("%d teams, %d matches per ordered pair: %lld matches on 2 threads\n", count, matches,
              total);
  std::printf("simulate of each pairing: %.2f s (%.0f matches/s)\n", simulate_s,
              static_cast<double>(total) / simulate_s);
  std::printf("league (with its fit):    %.2f s (%.0f matches/s)\n", league_s,
              static_cast<double>(total) / league_s);
  std::printf("ratio league / simulate:  %.3f\n", league_s / simulate_s);
  std::printf("the same matches: %s (%lld wins of the side that plays)\n",
              league_wins == baseline_wins ? "yes" : "NO", static_cast<long long>(league_wins));
  return league_wins == baseline_wins ? 0 : 1;
}
