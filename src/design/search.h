// The design assistant's search: the own five's abilities and order that do best against a field.
//
// It climbs from the current party by races. Each race puts the best build so far beside a number
// of changes of it (point moves, a swap of two places) and plays them all on the same fresh
// matches (common random numbers), a few in every cell at first; each round drops the worse half
// and plays the rest on twice as many matches, until one is left, which becomes the best so far.
// The first race starts from the current party, the field's own teams and random parties. The
// matches of a race are fresh draws, never those of an earlier race, so a build is never kept for
// having been lucky on draws the search has seen.
//
// At the end a final race of the few best builds on fresh matches chooses the proposal, and the
// proposal and the current party are measured again on other fresh matches, the same for both:
// the proposal's rate, the current party's, and the improvement match by match. The claimed
// interval says where a measure on as many fresh matches falls: it is widened for the finalists
// it was chosen among and for the spread of that measure, so that it does not flatter.
#pragma once

#include <array>
#include <cstdint>
#include <functional>

#include "design/build.h"
#include "design/field.h"
#include "state/run_control.h"

namespace torvo {

struct DesignOptions {
  std::int64_t budget = 1'000'000;  // matches in all, the final race and the measures included
  int threads = 0;                  // 0: one per core
  std::uint32_t seed = 1;           // every draw of the search follows from it
  // Matches in every cell for the final race and the measures after it; 0: a share of the budget.
  std::int64_t final_matches = 0;
};

struct DesignResult {
  Build proposal;
  double claimed = 0;  // the final race's measure
  std::array<double, 2> claimed_interval{};
  double rechecked = 0;  // on fresh matches
  std::array<double, 2> rechecked_interval{};
  double current = 0;  // the current party on those very matches
  std::array<double, 2> current_interval{};
  PairedDifference improvement;  // proposal minus current, match by match
  std::int64_t matches = 0;      // played, in all
  bool cancelled = false;        // stopped early: the proposal is the best so far
};

// Told of each new best so far: the build, its measure in its race, the matches played.
using DesignReport = std::function<void(const Build& best, double rate, std::int64_t matches)>;

DesignResult DesignParty(const DesignField& field, const Build& current,
                         const DesignOptions& options, RunControl* control = nullptr,
                         const DesignReport& report = {});

// Plain methods to compare the search with, at the same budget; each returns the build it ends
// with and counts its matches into played.
//   a (1+1) climb: one change at a time, judged on the same fixed matches as the best so far
//   (per_cell in every cell), kept when not worse;
//   a random search: random builds judged on the same fixed matches, the best kept;
//   a (1+lambda) climb: lambda changes on fresh matches each step, the best kept when it beats
//   the best so far on them.
Build PlainClimb(const DesignField& field, const Build& start, std::int64_t budget,
                 std::int64_t per_cell, int threads, std::uint32_t seed, std::int64_t& played);
Build RandomSearch(const DesignField& field, const Build& start, std::int64_t budget,
                   std::int64_t per_cell, int threads, std::uint32_t seed, std::int64_t& played);
Build LambdaClimb(const DesignField& field, const Build& start, std::int64_t budget,
                  std::int64_t per_cell, int lambda, int threads, std::uint32_t seed,
                  std::int64_t& played);

// A build's rate against the field on fresh matches (per_cell in every cell of base's draws).
FieldScore MeasureBuild(const DesignField& field, const Build& build, std::uint32_t base,
                        std::int64_t per_cell, int threads);

}  // namespace torvo
