#include "league/league_play.h"

#include <algorithm>
#include <memory>

#include "arena/match_series.h"
#include "arena/match_simulation.h"

namespace torvo {

void SetUpPairing(GameState& state, const LeagueTeam& a, const LeagueTeam& b) {
  for (int p = 0; p < kPartySize; ++p) {
    state.slots[p] = a.party->warriors[p];
    state.lineup[p] = p;
  }
  state.own_party_name = a.party->name;
  SetOpponent(state, b.party);
}

bool PlayPairs(const std::vector<LeagueTeam>& teams,
               const std::vector<std::array<std::size_t, 2>>& pairs, int matches_per_pair,
               int threads, std::uint32_t base_seed, RunControl* control,
               std::vector<std::vector<PairResult>>& results) {
  const auto pair_count = static_cast<std::int64_t>(pairs.size());
  const std::int64_t jobs = pair_count * std::max(matches_per_pair, 0);
  const int workers = BatchWorkers(jobs, threads);

  struct Worker {
    std::unique_ptr<GameState> state = std::make_unique<GameState>();
    std::vector<PairResult> results;
    std::int64_t loaded = -1;
  };
  std::vector<Worker> parts(static_cast<std::size_t>(workers));
  for (Worker& w : parts) w.results.resize(pairs.size());

  BatchWatch watch;
  if (control) watch = {&control->done, &control->cancel};
  const bool whole = RunBatch(
      jobs, workers,
      [&](int w, std::int64_t j) {
        Worker& part = parts[static_cast<std::size_t>(w)];
        const std::int64_t p = j % pair_count;
        const auto match = static_cast<std::uint32_t>(j / pair_count);
        GameState& state = *part.state;
        if (part.loaded != p) {
          const auto& [a, b] = pairs[static_cast<std::size_t>(p)];
          SetUpPairing(state, teams[a], teams[b]);
          part.loaded = p;
        }
        state.seeds = SeedSource(MatchSeed(base_seed, match));
        const MatchOutcome out = SimulateMatch(state);
        PairResult& r = part.results[static_cast<std::size_t>(p)];
        ++r.matches;
        r.wins += out.winner == 0;
        r.bouts += out.bouts;
      },
      watch);

  for (std::size_t p = 0; p < pairs.size(); ++p) {
    PairResult& total = results[pairs[p][0]][pairs[p][1]];
    total = PairResult{};
    for (const Worker& w : parts) {
      total.matches += w.results[p].matches;
      total.wins += w.results[p].wins;
      total.bouts += w.results[p].bouts;
    }
  }
  return whole;
}

LeagueTable PlayLeague(std::vector<LeagueTeam> teams, int matches_per_pair, int threads,
                       std::uint32_t base_seed, RunControl* control) {
  LeagueTable table;
  table.teams = std::move(teams);
  table.matches_per_pair = std::max(matches_per_pair, 0);
  const std::size_t n = table.teams.size();
  table.pairs.assign(n, std::vector<PairResult>(n));
  std::vector<std::array<std::size_t, 2>> pairs;
  for (std::size_t a = 0; a < n; ++a)
    for (std::size_t b = 0; b < n; ++b)
      if (a != b) pairs.push_back({a, b});
  table.cancelled = !PlayPairs(table.teams, pairs, table.matches_per_pair, threads, base_seed,
                               control, table.pairs);
  FitStandings(table);
  return table;
}

}  // namespace torvo
