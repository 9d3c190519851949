/*
 * Measures how well builds do against a weighted set of opposing teams. Each team makes two cells:
 * in the even one the build plays against the team, in the odd one the team plays against the
 * build. PlayField counts wins per cell into scores, which Rate and Interval weigh together;
 * PlayPaired plays two builds on the same seeds and measures their difference. Both run their
 * cells as parallel jobs, with a game state per worker, and can be cancelled through the control.
 */
#include "design/field.h"

#include <algorithm>
#include <cmath>

#include "arena/match_series.h"
#include "arena/match_simulation.h"
#include "stats/intervals.h"

namespace torvo {

std::vector<double> DesignField::CellWeights() const {
  double total = 0;
  for (const FieldTeam& t : teams) total += std::max(t.weight, 0.0);
  std::vector<double> w(cells(), 0.0);
  if (total <= 0) return w;
  for (std::size_t t = 0; t < teams.size(); ++t) {
    const double share = std::max(teams[t].weight, 0.0) / total;
    w[2 * t] = share * play_share;
    w[2 * t + 1] = share * (1 - play_share);
  }
  return w;
}

double FieldScore::Rate(const DesignField& field) const {
  if (matches <= 0) return 0;
  const std::vector<double> w = field.CellWeights();
  // The weights sum to 1 only up to rounding, so the sum is divided by theirs: a build that won
  // every match has won exactly 1, not a hair more or less.
  double rate = 0, total = 0;
  for (std::size_t c = 0; c < wins.size() && c < w.size(); ++c) {
    rate += w[c] * (static_cast<double>(wins[c]) / static_cast<double>(matches));
    total += w[c];
  }
  return total > 0 ? std::clamp(rate / total, 0.0, 1.0) : 0.0;
}

std::array<double, 2> FieldScore::Interval(const DesignField& field) const {
  if (matches <= 0) return {0, 1};
  const std::vector<double> w = field.CellWeights();
  double variance = 0;
  // Two wins and two losses are added to each cell, so a cell won 10 times out of 10 enters with p
  // = 12 / 14 and still has a variance; without them it would count as certain.
  const double n = static_cast<double>(matches) + 4;
  for (std::size_t c = 0; c < wins.size() && c < w.size(); ++c) {
    const double p = (static_cast<double>(wins[c]) + 2) / n;
    variance += w[c] * w[c] * p * (1 - p) / n;
  }
  std::array<double, 2> ci = NormalInterval(Rate(field), variance);
  return {std::max(0.0, ci[0]), std::min(1.0, ci[1])};
}

namespace {

// A worker's state set up for one cell of one build: the build (or the team) on the side that
// plays, the other as the file. Only what a match reads is set.
void SetUpCell(GameState& state, const DesignField& field, const Build& build,
               const std::shared_ptr<const Party>& build_party, std::size_t cell) {
  // Cell 5 is team 2 with the team playing: 5 / 2 gives the team, the odd remainder the role.
  const FieldTeam& team = field.teams[cell / 2];
  const bool build_plays = cell % 2 == 0;
  for (int p = 0; p < kPartySize; ++p) {
    // The five go into the first slots in bout order, so the line-up is simply 0 to 4. The next
    // cell a worker takes overwrites them.
    state.slots[p] = build_plays ? build.warriors[p] : team.party->warriors[p];
    state.lineup[p] = p;
  }
  state.own_party_name = build_plays ? build_party->name : team.party->name;
  SetOpponent(state, build_plays ? team.party : build_party);
}

}  // namespace

bool PlayField(const DesignField& field, const std::vector<Build>& builds, std::uint32_t base,
               std::int64_t first, std::int64_t count, int threads, std::vector<FieldScore>& scores,
               RunControl* control) {
  const std::size_t cells = field.cells();
  scores.resize(builds.size());
  // Wins from earlier calls stay, so matches can be added in parts: first 0 with count 100, then
  // first 100 with count 100, makes 200 different match numbers on one base.
  for (FieldScore& s : scores)
    if (s.wins.size() != cells) s.wins.assign(cells, 0);
  std::vector<std::shared_ptr<const Party>> parties;
  for (const Build& b : builds) parties.push_back(PartyOfBuild(b, TextField<kPartyNameSize>{}));
  const auto jobs = static_cast<std::int64_t>(builds.size() * cells);
  const int workers = BatchWorkers(jobs, threads);
  std::vector<std::unique_ptr<GameState>> states;
  for (int w = 0; w < workers; ++w) states.push_back(std::make_unique<GameState>());
  // One job is one cell of one build: its count matches in a row, the state set up once.
  std::vector<std::int64_t> won(static_cast<std::size_t>(jobs), 0);
  BatchWatch watch;
  if (control) watch = {&control->done, &control->cancel};
  std::atomic<bool> stopped{false};
  RunBatch(jobs, workers,
           [&](int w, std::int64_t j) {
             GameState& state = *states[static_cast<std::size_t>(w)];
             const auto b = static_cast<std::size_t>(j) / cells;
             const auto c = static_cast<std::size_t>(j) % cells;
             SetUpCell(state, field, builds[b], parties[b], c);
             std::int64_t wins = 0;
             for (std::int64_t m = 0; m < count; ++m) {
               if (control && control->cancel.load(std::memory_order_relaxed)) {
                 stopped = true;
                 return;
               }
               // The seed depends on base and match number only, so builds and cells meet the same
               // seeds, whichever worker takes the job and however many threads there are.
               state.seeds = SeedSource(MatchSeed(base, static_cast<std::uint32_t>(first + m)));
               const MatchOutcome out = SimulateMatch(state);
               // Winner 0 is the side that plays. In an even cell that is the build, so its win
               // counts; in an odd one the build is the file and gains when the playing side does
               // not win.
               wins += (out.winner == 0) == (c % 2 == 0);
               if (control) control->done.fetch_add(1, std::memory_order_relaxed);
             }
             won[static_cast<std::size_t>(j)] = wins;
           },
           {nullptr, watch.cancel});
  // A cancelled run adds no wins or matches, because cells that got different numbers of matches
  // could not share one matches count.
  if (stopped || (control && control->cancel.load())) return false;
  for (std::size_t b = 0; b < builds.size(); ++b) {
    for (std::size_t c = 0; c < cells; ++c) scores[b].wins[c] += won[b * cells + c];
    scores[b].matches += count;
  }
  return true;
}

PairedDifference PlayPaired(const DesignField& field, const Build& a, const Build& b,
                            std::uint32_t base, std::int64_t count, int threads,
                            RunControl* control) {
  PairedDifference d;
  const std::size_t cells = field.cells();
  const std::vector<double> w = field.CellWeights();
  const std::array<std::shared_ptr<const Party>, 2> parties = {
      PartyOfBuild(a, TextField<kPartyNameSize>{}), PartyOfBuild(b, TextField<kPartyNameSize>{})};
  // outcome[build][cell][match]: whether that build won that match.
  std::vector<std::vector<std::uint8_t>> outcome(
      2 * cells, std::vector<std::uint8_t>(static_cast<std::size_t>(count)));
  const auto jobs = static_cast<std::int64_t>(2 * cells);
  const int workers = BatchWorkers(jobs, threads);
  std::vector<std::unique_ptr<GameState>> states;
  for (int k = 0; k < workers; ++k) states.push_back(std::make_unique<GameState>());
  BatchWatch watch;
  if (control) watch = {&control->done, &control->cancel};
  const bool whole =
      RunBatch(jobs, workers,
               [&](int worker, std::int64_t j) {
                 GameState& state = *states[static_cast<std::size_t>(worker)];
                 // The first half of the jobs belongs to a, the second to b: with 6 cells, job 8
                 // is b in cell 2.
                 const auto which = static_cast<std::size_t>(j) / cells;
                 const auto c = static_cast<std::size_t>(j) % cells;
                 SetUpCell(state, field, which == 0 ? a : b, parties[which], c);
                 std::vector<std::uint8_t>& row = outcome[static_cast<std::size_t>(j)];
                 for (std::int64_t m = 0; m < count; ++m) {
                   if (control && control->cancel.load(std::memory_order_relaxed)) return;
                   // Match m has the same seed for both builds in each cell, which is what makes
                   // their outcomes a pair.
                   state.seeds = SeedSource(MatchSeed(base, static_cast<std::uint32_t>(m)));
                   const MatchOutcome out = SimulateMatch(state);
                   // Kept match by match, as the interval needs the spread of the differences and
                   // not just two totals.
                   row[static_cast<std::size_t>(m)] = (out.winner == 0) == (c % 2 == 0);
                   if (control) control->done.fetch_add(1, std::memory_order_relaxed);
                 }
               },
               {nullptr, watch.cancel});
  if (!whole || (control && control->cancel.load())) return d;
  for (FieldScore* s : {&d.a, &d.b}) {
    s->wins.assign(cells, 0);
    s->matches = count;
  }
  for (std::size_t c = 0; c < cells; ++c)
    for (std::int64_t m = 0; m < count; ++m) {
      d.a.wins[c] += outcome[c][static_cast<std::size_t>(m)];
      d.b.wins[c] += outcome[cells + c][static_cast<std::size_t>(m)];
    }
  double sum = 0, sum_sq = 0;
  for (std::int64_t m = 0; m < count; ++m) {
    // One match number gives one difference over all cells: with two cells of weight 0.5, a
    // winning both and b one, it is 0.5. The match number is the unit of the sample, since its
    // cells share a seed.
    double diff = 0;
    for (std::size_t c = 0; c < cells; ++c)
      diff += w[c] * (static_cast<double>(outcome[c][static_cast<std::size_t>(m)]) -
                      static_cast<double>(outcome[cells + c][static_cast<std::size_t>(m)]));
    sum += diff;
    sum_sq += diff * diff;
  }
  d.matches = count;
  d.mean = count > 0 ? sum / static_cast<double>(count) : 0;
  d.interval = MeanInterval(sum, sum_sq, count);
  return d;
}

}  // namespace torvo
