#include "design/search.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <numeric>
#include <random>

#include "arena/match_simulation.h"
#include "stats/intervals.h"

namespace torvo {

namespace {

// The base seed of the n-th set of fresh matches of a run.
std::uint32_t FreshBase(std::uint32_t seed, std::uint32_t n) {
  return MatchSeed(seed ^ 0x9E3779B9u, n);
}

// The two-sided normal quantile that k intervals together hold at 95% (Bonferroni): 1.96 for one.
double ZForChoices(int k) {
  static constexpr double kZ[] = {1.959964, 2.241403, 2.393980, 2.497705,
                                  2.575829, 2.638257, 2.690109, 2.734368};
  return kZ[std::clamp(k, 1, 8) - 1];
}

struct Racer {
  Build build;
  FieldScore score;
};

// Matches each round of a race plays in every cell at first, by how well the best so far does:
// the closer to winning everything, the smaller the differences to tell apart.
std::int64_t FirstRoundMatches(double rate) {
  if (rate < 0.8) return 2;
  if (rate < 0.95) return 4;
  if (rate < 0.99) return 8;
  return 16;
}

// What a race of n builds starting at m matches a cell costs, halving to one.
std::int64_t RaceCost(std::size_t n, std::int64_t m, std::size_t cells, std::int64_t cap) {
  std::int64_t cost = 0, done = 0;
  for (std::size_t alive = n;; alive = (alive + 1) / 2, m *= 2) {
    cost += static_cast<std::int64_t>(alive * cells) * (m - done);
    done = m;
    if (alive <= 1 || m >= cap) break;
  }
  return cost;
}

class Race {
 public:
  Race(const DesignField& field, int threads, std::uint32_t base, RunControl* control)
      : field_(field), threads_(threads), base_(base), control_(control) {}

  // Plays the racers down to one, the first of them winning every tie; false when cancelled.
  // ranked gets them best first as the last round they played left them.
  bool Run(std::vector<Racer> racers, std::int64_t first_round, std::int64_t cap,
           std::int64_t& played, std::vector<Racer>& ranked) {
    std::vector<Racer> alive = std::move(racers);
    std::vector<Racer> out;
    std::int64_t done = 0;
    for (std::int64_t m = first_round;; m *= 2) {
      std::vector<Build> builds;
      std::vector<FieldScore> scores;
      for (const Racer& r : alive) {
        builds.push_back(r.build);
        scores.push_back(r.score);
      }
      if (!PlayField(field_, builds, base_, done, m - done, threads_, scores, control_))
        return false;
      played += static_cast<std::int64_t>(builds.size() * field_.cells()) * (m - done);
      done = m;
      for (std::size_t i = 0; i < alive.size(); ++i) alive[i].score = scores[i];
      std::stable_sort(alive.begin(), alive.end(), [this](const Racer& a, const Racer& b) {
        return a.score.Rate(field_) > b.score.Rate(field_);
      });
      if (alive.size() <= 1 || m >= cap) break;
      const std::size_t keep = (alive.size() + 1) / 2;
      out.insert(out.begin(), alive.begin() + static_cast<std::ptrdiff_t>(keep), alive.end());
      alive.resize(keep);
    }
    ranked = alive;
    ranked.insert(ranked.end(), out.begin(), out.end());
    return true;
  }

 private:
  const DesignField& field_;
  int threads_;
  std::uint32_t base_;
  RunControl* control_;
};

bool Cancelled(const RunControl* control) { return control && control->cancel.load(); }

}  // namespace

FieldScore MeasureBuild(const DesignField& field, const Build& build, std::uint32_t base,
                        std::int64_t per_cell, int threads) {
  std::vector<FieldScore> scores;
  PlayField(field, {build}, base, 0, per_cell, WorkerThreads(threads), scores);
  return scores.empty() ? FieldScore{} : scores[0];
}

DesignResult DesignParty(const DesignField& field, const Build& current,
                         const DesignOptions& options, RunControl* control,
                         const DesignReport& report) {
  DesignResult result;
  result.proposal = current;
  const std::size_t cells = field.cells();
  if (cells == 0) return result;
  const int threads = WorkerThreads(options.threads);
  std::mt19937 random(options.seed);
  std::uint32_t fresh = 0;

  constexpr int kFinalists = 4;
  constexpr std::int64_t kCap = 512;
  const std::int64_t per_cell =
      options.final_matches > 0
          ? options.final_matches
          : std::clamp<std::int64_t>(
                options.budget / 10 / ((kFinalists + 2) * static_cast<std::int64_t>(cells)), 20,
                2000);
  const std::int64_t closing = static_cast<std::int64_t>((kFinalists + 2) * cells) * per_cell;
  const std::int64_t search_budget = std::max<std::int64_t>(options.budget - closing, 0);

  // The first race: the current party, the field's own teams and random parties.
  std::vector<Racer> racers{{current, {}}};
  std::map<std::string, bool> seen{{current.Key(), true}};
  auto add = [&](const Build& b) {
    if (!IsRegistrable(b) || !seen.emplace(b.Key(), true).second) return;
    racers.push_back({b, {}});
  };
  for (const FieldTeam& t : field.teams) add(BuildLike(current, *t.party));
  for (int k = 0; k < 8; ++k) add(RandomBuild(current, random));

  std::vector<Racer> ranked;
  Build best = current;
  double best_rate = 0;
  std::vector<Racer> finalists;
  while (!Cancelled(control)) {
    const std::int64_t first_round = FirstRoundMatches(best_rate);
    if (result.matches + RaceCost(racers.size(), first_round, cells, kCap) > search_budget) break;
    Race race(field, threads, FreshBase(options.seed, fresh++), control);
    if (!race.Run(racers, first_round, kCap, result.matches, ranked)) break;
    finalists = ranked;
    const bool changed = !(ranked[0].build == best);
    best = ranked[0].build;
    best_rate = ranked[0].score.Rate(field);
    if (changed && report) report(best, best_rate, result.matches);
    // The next race: the best so far and changes of it.
    racers = {{best, {}}};
    seen.clear();
    seen[best.Key()] = true;
    for (int tries = 0; racers.size() < 16 && tries < 200; ++tries) add(Mutate(best, random));
  }
  result.proposal = best;
  result.cancelled = Cancelled(control);
  if (result.cancelled) return result;

  // The final race on fresh matches: the best so far and the runners-up of its last race.
  std::vector<Build> last;
  for (const Racer& r : finalists) {
    if (static_cast<int>(last.size()) == kFinalists) break;
    last.push_back(r.build);
  }
  if (last.empty()) last.push_back(best);
  std::vector<FieldScore> final_scores;
  if (!PlayField(field, last, FreshBase(options.seed, fresh++), 0, per_cell, threads, final_scores,
                 control))
    return result.cancelled = true, result;
  result.matches += static_cast<std::int64_t>(last.size() * cells) * per_cell;
  std::size_t chosen = 0;
  for (std::size_t i = 1; i < last.size(); ++i)
    if (final_scores[i].Rate(field) > final_scores[chosen].Rate(field)) chosen = i;
  result.proposal = last[chosen];
  result.claimed = final_scores[chosen].Rate(field);
  {
    // Where a measure of the proposal on as many fresh matches falls: the spread of both measures,
    // with the quantile for the finalists it was chosen among.
    const std::array<double, 2> ci = final_scores[chosen].Interval(field);
    const double half =
        (ci[1] - ci[0]) / 2 / kZ95 * std::sqrt(2.0) * ZForChoices(static_cast<int>(last.size()));
    result.claimed_interval = {std::max(0.0, result.claimed - half),
                               std::min(1.0, result.claimed + half)};
  }

  // The proposal and the current party on the same fresh matches.
  result.improvement = PlayPaired(field, result.proposal, current, FreshBase(options.seed, fresh++),
                                  per_cell, threads, control);
  if (Cancelled(control)) return result.cancelled = true, result;
  result.matches += static_cast<std::int64_t>(2 * cells) * per_cell;
  result.rechecked = result.improvement.a.Rate(field);
  result.rechecked_interval = result.improvement.a.Interval(field);
  result.current = result.improvement.b.Rate(field);
  result.current_interval = result.improvement.b.Interval(field);
  return result;
}

namespace {

// A search judged on one fixed set of matches (per_cell in every cell): each candidate next()
// makes from the best so far is measured on them and kept when it does better (or as well, with
// keep_ties).
template <class Next>
Build FixedMatchSearch(const DesignField& field, const Build& start, std::int64_t budget,
                       std::int64_t per_cell, int threads, std::uint32_t seed, bool keep_ties,
                       std::int64_t& played, Next next) {
  std::mt19937 random(seed);
  const std::uint32_t base = FreshBase(seed, 0);
  const std::int64_t cost = static_cast<std::int64_t>(field.cells()) * per_cell;
  Build best = start;
  double best_rate = MeasureBuild(field, best, base, per_cell, threads).Rate(field);
  played += cost;
  while (played + cost <= budget) {
    const Build candidate = next(best, random);
    const double rate = MeasureBuild(field, candidate, base, per_cell, threads).Rate(field);
    played += cost;
    if (rate > best_rate || (keep_ties && rate == best_rate)) {
      best = candidate;
      best_rate = rate;
    }
  }
  return best;
}

}  // namespace

Build PlainClimb(const DesignField& field, const Build& start, std::int64_t budget,
                 std::int64_t per_cell, int threads, std::uint32_t seed, std::int64_t& played) {
  return FixedMatchSearch(
      field, start, budget, per_cell, threads, seed, true, played,
      [](const Build& best, std::mt19937& random) { return Mutate(best, random); });
}

Build RandomSearch(const DesignField& field, const Build& start, std::int64_t budget,
                   std::int64_t per_cell, int threads, std::uint32_t seed, std::int64_t& played) {
  return FixedMatchSearch(
      field, start, budget, per_cell, threads, seed, false, played,
      [&start](const Build&, std::mt19937& random) { return RandomBuild(start, random); });
}

Build LambdaClimb(const DesignField& field, const Build& start, std::int64_t budget,
                  std::int64_t per_cell, int lambda, int threads, std::uint32_t seed,
                  std::int64_t& played) {
  std::mt19937 random(seed);
  const std::int64_t cost = static_cast<std::int64_t>(field.cells()) * per_cell * (lambda + 1);
  Build best = start;
  for (std::uint32_t step = 0; played + cost <= budget; ++step) {
    std::vector<Build> builds{best};
    for (int k = 0; k < lambda; ++k) builds.push_back(Mutate(best, random));
    std::vector<FieldScore> scores;
    PlayField(field, builds, FreshBase(seed, step), 0, per_cell, WorkerThreads(threads), scores);
    played += cost;
    std::size_t top = 0;
    for (std::size_t i = 1; i < builds.size(); ++i)
      if (scores[i].Rate(field) > scores[top].Rate(field)) top = i;
    best = builds[top];
  }
  return best;
}

}  // namespace torvo
