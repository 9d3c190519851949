// A design as the strategy room and the terminal both run it: the field read from the game
// folder, its weights (equal, the field's Nash mixture, or the player's), the sparring parties
// grown first, then the search, all within one budget of matches.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "design/build.h"
#include "design/nash.h"
#include "design/search.h"
#include "league/league.h"
#include "state/run_control.h"

namespace torvo {

enum class FieldSource {
  kFolder,  // every party file of the game folder that reads, and the sparring parties kept
  kHill,    // the hill's teams
  kFiles,   // the party files named
};

enum class FieldProblem {
  kNone,
  kUnreadableFile,  // a file named is no party file of the game folder that reads
  kDamagedHill,
  kEmpty,  // nothing to design against
};

struct FieldRead {
  std::vector<LeagueTeam> teams;  // never the own party
  FieldProblem problem = FieldProblem::kNone;
  std::string file;  // the file that does not read (CP932)
};
FieldRead ReadField(const GameState& state, FieldSource source,
                    const std::vector<std::string>& files = {});

enum class FieldWeights { kEqual, kNash, kGiven };

struct DesignPlan {
  FieldWeights weights = FieldWeights::kEqual;
  std::vector<double> given;  // by team, for kGiven
  double play_share = 0.5;    // the share of the side that plays
  int grow = 0;               // sparring parties grown first
  bool keep_sparring = true;  // written into the game folder's sparring/
  // The budget covers the whole run: the field's league for its Nash mixture, the sparring
  // parties, the search, its final race and measures.
  DesignOptions search;
};

struct DesignRun {
  DesignResult result;
  DesignField field;               // as the search weighed it, the sparring parties last
  NashMixture nash;                // with kNash: the mixture of the teams read
  std::vector<std::string> grown;  // the sparring parties kept, names inside sparring/
  std::int64_t played = 0;         // matches in all
  bool cancelled = false;
};

// The matches the field's league plays for its Nash mixture: every ordered pair, per_pair each.
inline constexpr int kNashMatchesPerPair = 200;

DesignRun RunDesign(const GameState& state, const std::vector<LeagueTeam>& teams,
                    const Build& current, const DesignPlan& plan, RunControl* control = nullptr,
                    const DesignReport& report = {});

}  // namespace torvo
