// Playing a league's pairs. Who plays a file matters: the side that plays (the own side of a match)
// moves first on ties. So every ordered pair (a, b) plays N matches with a as the side that plays
// and b as the file: each pair of teams meets once in each role.
//
// Match i of every pair is seeded from (base_seed, i) alone (common random numbers), so the table
// is the same whatever the number of threads, and a pair's matches are the very matches `simulate`
// plays for that pairing with the same seed.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "league/league_fit.h"
#include "league/league_teams.h"
#include "state/game_state.h"
#include "state/run_control.h"

namespace torvo {

inline constexpr int kLeagueDefaultMatches = 200;

// Puts team a on the side that plays (slots 0..4, the line-up) and team b as the file (10..14).
void SetUpPairing(GameState& state, const LeagueTeam& a, const LeagueTeam& b);

// Plays every ordered pair of teams matches_per_pair times on threads threads and fits the table.
// A cancelled run keeps what was played (pairs short of their matches) and fits that.
LeagueTable PlayLeague(std::vector<LeagueTeam> teams, int matches_per_pair, int threads,
                       std::uint32_t base_seed, RunControl* control = nullptr);

// Plays the given ordered pairs (a playing b's file) matches_per_pair times each into results
// ([a][b], sized for the teams), in a few rounds of a block of matches of every pair, so that a
// cancelled run leaves every pair about as far. False when cancelled.
bool PlayPairs(const std::vector<LeagueTeam>& teams,
               const std::vector<std::array<std::size_t, 2>>& pairs, int matches_per_pair,
               int threads, std::uint32_t base_seed, RunControl* control,
               std::vector<std::vector<PairResult>>& results);

}  // namespace torvo
