// The table of a league's results and its fit.
//
// Standings: wins and losses over both roles with the win rate's 95% Wilson interval, and a
// Bradley-Terry strength fitted by maximum likelihood to every pair's results,
//   P(a beats b, a playing) = 1 / (1 + exp(-(s_a - s_b + h))),
// with h the advantage of the side that plays. Strengths are centred (they sum to 0); their 95%
// intervals come from the curvature of the likelihood at its maximum (the inverse of the observed
// information). Half a win and half a loss are added to every pair that played, so that a team
// that wins every match still has a finite strength. A team's rank is 1 + the number of teams
// whose strength is above its own with 95% confidence: teams that cannot be told apart share a
// rank.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "league/league_teams.h"

namespace torvo {

struct PairResult {
  std::int64_t matches = 0;
  std::int64_t wins = 0;  // of the side that plays
  std::int64_t bouts = 0;
  double win_rate() const;
  std::array<double, 2> interval() const;
};

struct TeamStanding {
  int team = 0;                       // index into LeagueTable::teams
  std::int64_t wins = 0, losses = 0;  // both roles
  std::int64_t wins_playing = 0, matches_playing = 0;
  std::int64_t wins_as_file = 0, matches_as_file = 0;
  double win_rate() const;
  std::array<double, 2> interval() const;
  double strength = 0;  // centred Bradley-Terry strength (log-odds)
  std::array<double, 2> strength_interval{};
  int rank = 1;
};

struct LeagueTable {
  std::vector<LeagueTeam> teams;
  int matches_per_pair = 0;
  // pairs[a][b]: team a playing team b's file (the diagonal stays empty).
  std::vector<std::vector<PairResult>> pairs;
  double role_advantage = 0;  // h: log-odds the side that plays gains
  std::array<double, 2> role_advantage_interval{};
  std::vector<TeamStanding> standings;  // strongest first
  bool cancelled = false;
};

// The standings and strengths of played pairs (PlayLeague calls it; a hill calls it on its own
// results).
void FitStandings(LeagueTable& table);

}  // namespace torvo
