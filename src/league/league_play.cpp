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

namespace {

// The matches of every pair are played in rounds, each a block of consecutive matches of every
// pair in turn, so that a cancelled run leaves every pair about as far while a worker sets a
// pairing up once a block, not once a match: four rounds, of at most 256 matches a block, so that a
// long run's progress still moves and its blocks still end together.
constexpr std::int64_t kPairRounds = 4;
constexpr std::int64_t kMostBlock = 256;
// Often enough for a progress bar, rarely enough that the workers do not contend for it.
constexpr std::int64_t kDoneEvery = 4;

}  // namespace

bool PlayPairs(const std::vector<LeagueTeam>& teams,
               const std::vector<std::array<std::size_t, 2>>& pairs, int matches_per_pair,
               int threads, std::uint32_t base_seed, RunControl* control,
               std::vector<std::vector<PairResult>>& results) {
  const auto pair_count = static_cast<std::int64_t>(pairs.size());
  const std::int64_t matches = std::max(matches_per_pair, 0);
  const std::int64_t block =
      std::clamp<std::int64_t>((matches + kPairRounds - 1) / kPairRounds, 1, kMostBlock);
  const std::int64_t rounds = (matches + block - 1) / block;
  // Job j: block j / pair_count of pair j % pair_count.
  const std::int64_t jobs = pair_count * rounds;
  const int workers = BatchWorkers(jobs, threads);

  struct Worker {
    std::unique_ptr<GameState> state = std::make_unique<GameState>();
    std::unique_ptr<MatchExchanges> exchanges = std::make_unique<MatchExchanges>();
    std::vector<PairResult> results;
  };
  std::vector<WorkerShare<Worker>> parts(static_cast<std::size_t>(workers));
  for (WorkerShare<Worker>& w : parts) w.value.results.resize(pairs.size());

  // The progress counts matches, not blocks, and a cancel stops a block at its next match.
  BatchWatch watch;
  if (control) watch.cancel = &control->cancel;
  RunBatch(
      jobs, workers,
      [&](int w, std::int64_t j) {
        Worker& part = parts[static_cast<std::size_t>(w)].value;
        const std::int64_t p = j % pair_count;
        const std::int64_t first = j / pair_count * block;
        const std::int64_t last = std::min(first + block, matches);
        GameState& state = *part.state;
        const auto& [a, b] = pairs[static_cast<std::size_t>(p)];
        SetUpPairing(state, teams[a], teams[b]);
        part.exchanges->Forget();
        PairResult& r = part.results[static_cast<std::size_t>(p)];
        std::int64_t unreported = 0;
        for (std::int64_t match = first; match < last; ++match) {
          if (control && control->cancel.load(std::memory_order_relaxed)) break;
          state.seeds = SeedSource(MatchSeed(base_seed, static_cast<std::uint32_t>(match)));
          const MatchOutcome out = SimulateMatch(state, *part.exchanges);
          ++r.matches;
          r.wins += out.winner == 0;
          r.bouts += out.bouts;
          if (control && ++unreported == kDoneEvery) {
            control->done.fetch_add(unreported, std::memory_order_relaxed);
            unreported = 0;
          }
        }
        if (control && unreported) control->done.fetch_add(unreported, std::memory_order_relaxed);
      },
      watch);

  bool whole = true;
  for (std::size_t p = 0; p < pairs.size(); ++p) {
    PairResult& total = results[pairs[p][0]][pairs[p][1]];
    total = PairResult{};
    for (const WorkerShare<Worker>& w : parts) {
      total.matches += w.value.results[p].matches;
      total.wins += w.value.results[p].wins;
      total.bouts += w.value.results[p].bouts;
    }
    whole = whole && total.matches == matches;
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
