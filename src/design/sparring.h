// The field a design is weighed against, taken from the game folder, and the sparring parties the
// assistant grows: each the best reply it finds to the field so far, added to the field and kept
// as a party file in the game folder's sparring/ folder, where the league, the hill and the next
// design can take it up.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "design/field.h"
#include "design/search.h"
#include "league/league.h"

namespace torvo {

// Teams of equal weight.
DesignField FieldOfTeams(const std::vector<LeagueTeam>& teams);

// The sparring parties kept in the game folder, in name order (those that read).
std::vector<LeagueTeam> SparringTeams(const GameState& state);

// Keeps a build as the next sparring party ("SPAR01.PFD", "SPAR02.PFD" and on), named
// "練習相手" and its number, its warriors' names and texts the build's, written whole and seeded
// from seeds. The file's name inside sparring/, or nullopt when it cannot be written.
std::optional<std::string> KeepSparringParty(const GameState& state, const Build& build,
                                             SeedSource& seeds);

// Grows count sparring parties in turn, each the design's best reply (with budget_each matches)
// to the field and the sparring parties before it, kept in the game folder when keep is set.
// Returns the field with them added (the new ones last); stops early when cancelled.
DesignField GrowSparring(const GameState& state, DesignField field, const Build& start, int count,
                         std::int64_t budget_each, const DesignOptions& options, bool keep,
                         RunControl* control, std::vector<std::string>* kept_names = nullptr);

}  // namespace torvo
