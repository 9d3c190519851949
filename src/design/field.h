// The field a design is weighed against: teams (parties) with weights, and how much each role
// counts (the design as the side that plays a team's file, and as the file a team plays). A build
// is judged as the league judges: match m of every team and role seeded alike, so two builds
// meet the same draws (common random numbers).
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "design/build.h"
#include "state/game_state.h"
#include "state/run_control.h"

namespace torvo {

struct FieldTeam {
  std::string name;  // CP932: its party file's name, or what the field calls it
  std::shared_ptr<const Party> party;
  double weight = 1;  // relative
};

struct DesignField {
  std::vector<FieldTeam> teams;
  double play_share = 0.5;  // of the role as the side that plays; the rest as the file
  // Cell c: team c / 2, as its file the build plays (c even) or playing the build's file (c odd).
  std::size_t cells() const { return 2 * teams.size(); }
  // The weight of each cell, summing to 1.
  std::vector<double> CellWeights() const;
};

// What a build won in each cell over the same matches.
struct FieldScore {
  std::vector<std::int64_t> wins;  // by cell
  std::int64_t matches = 0;        // in every cell
  // The weighted win rate, and its 95% interval (each cell's rate taken with two wins and two
  // losses added, so that a cell of all wins still has a spread).
  double Rate(const DesignField& field) const;
  std::array<double, 2> Interval(const DesignField& field) const;
};

// Plays every build against every cell, matches first .. first + count - 1 of base, on threads,
// adding into scores (one per build, sized to the field when empty). Every match of the run
// counts into control's done; false when cancelled.
bool PlayField(const DesignField& field, const std::vector<Build>& builds, std::uint32_t base,
               std::int64_t first, std::int64_t count, int threads, std::vector<FieldScore>& scores,
               RunControl* control = nullptr);

// Two builds on the same matches: the mean, over matches, of a's weighted outcome minus b's, and
// its 95% interval.
struct PairedDifference {
  double mean = 0;
  std::array<double, 2> interval{};
  std::int64_t matches = 0;
  FieldScore a, b;  // each build's own score on those matches
};
PairedDifference PlayPaired(const DesignField& field, const Build& a, const Build& b,
                            std::uint32_t base, std::int64_t count, int threads,
                            RunControl* control = nullptr);

}  // namespace torvo
