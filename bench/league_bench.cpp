// The league against the bare play of the very same matches: a league of T party files (every
// ordered pair, N matches each, on two threads, with its fit) and, as the baseline measured in the
// same run, the same matches with the same seeds on two threads started once, each thread taking
// whole pairings from a shared count and setting each up once on its own state (its bouts'
// exchanges made once for the pairing, as the league makes them). The baseline is the least a
// league must do; the ratio is what the league adds (its set-ups, its counts, its fit).
//
//   league_bench [teams] [matches] [rounds]   defaults 50, 200 (490,000 matches) and 3; medians
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <random>
#include <thread>
#include <vector>

#include "arena/match_series.h"
#include "arena/match_simulation.h"
#include "bench_parties.h"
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
    if (!torvo::TeamFromPartyFile("T" + std::to_string(t) + ".PFD", torvo::PartyFileBytes(*s),
                                  team))
      std::abort();
    teams.push_back(std::move(team));
  }
  return teams;
}

// The wins of the side that plays over every ordered pair, played bare on two threads.
std::int64_t BareMatches(const std::vector<torvo::LeagueTeam>& teams, int matches,
                         std::uint32_t seed) {
  std::vector<std::array<std::size_t, 2>> pairs;
  for (std::size_t a = 0; a < teams.size(); ++a)
    for (std::size_t b = 0; b < teams.size(); ++b)
      if (a != b) pairs.push_back({a, b});
  std::atomic<std::size_t> next{0};
  std::atomic<std::int64_t> wins{0};
  auto work = [&] {
    auto state = std::make_unique<torvo::GameState>();
    auto exchanges = std::make_unique<torvo::MatchExchanges>();
    std::int64_t won = 0;
    for (std::size_t p; (p = next.fetch_add(1, std::memory_order_relaxed)) < pairs.size();) {
      torvo::SetUpPairing(*state, teams[pairs[p][0]], teams[pairs[p][1]]);
      exchanges->Forget();
      for (int i = 0; i < matches; ++i) {
        state->seeds = torvo::SeedSource(torvo::MatchSeed(seed, static_cast<std::uint32_t>(i)));
        won += torvo::SimulateMatch(*state, *exchanges).winner == 0;
      }
    }
    wins.fetch_add(won, std::memory_order_relaxed);
  };
  std::thread other(work);
  work();
  other.join();
  return wins.load();
}

}  // namespace

int main(int argc, char** argv) {
  const int count = argc > 1 ? std::atoi(argv[1]) : 50;
  const int matches = argc > 2 ? std::atoi(argv[2]) : 200;
  const int rounds = argc > 3 ? std::max(1, std::atoi(argv[3])) : 3;
  const std::uint32_t seed = 77;
  const std::vector<torvo::LeagueTeam> teams = MakeTeams(count);
  const long long total = static_cast<long long>(count) * (count - 1) * matches;

  std::vector<double> bare_s, league_s, ratios;
  std::int64_t bare_wins = 0, league_wins = 0;
  for (int r = 0; r < rounds; ++r) {
    // Alternate which goes first, so that neither always meets a warm or a cold machine.
    double bare = 0, league = 0;
    auto run_bare = [&] {
      const auto start = Clock::now();
      bare_wins = BareMatches(teams, matches, seed);
      bare = std::chrono::duration<double>(Clock::now() - start).count();
    };
    auto run_league = [&] {
      const auto start = Clock::now();
      const torvo::LeagueTable table = torvo::PlayLeague(teams, matches, 2, seed);
      league = std::chrono::duration<double>(Clock::now() - start).count();
      league_wins = 0;
      for (const auto& row : table.pairs)
        for (const auto& p : row) league_wins += p.wins;
    };
    if (r % 2 == 0) {
      run_bare();
      run_league();
    } else {
      run_league();
      run_bare();
    }
    bare_s.push_back(bare);
    league_s.push_back(league);
    ratios.push_back(league / bare);
  }
  const double bare = bench::Median(bare_s), league = bench::Median(league_s);

  std::printf(
      "%d teams, %d matches per ordered pair: %lld matches on 2 threads, %d rounds, "
      "medians\n",
      count, matches, total, rounds);
  std::printf("bare matches:             %.2f s (%.0f matches/s)\n", bare,
              static_cast<double>(total) / bare);
  std::printf("league (with its fit):    %.2f s (%.0f matches/s)\n", league,
              static_cast<double>(total) / league);
  std::printf("ratio league / bare:      %.3f (median of the rounds' ratios)\n",
              bench::Median(ratios));
  std::printf("the same matches: %s (%lld wins of the side that plays)\n",
              league_wins == bare_wins ? "yes" : "NO", static_cast<long long>(league_wins));
  return league_wins == bare_wins ? 0 : 1;
}
