// The field's equilibrium: the league's teams as a symmetric zero-sum game and its Nash mixture.
//
// From a league played in both roles, score(i, j) is team i's share of the points against team j
// over both roles: half its win rate playing j's file and half its win rate as the file j plays,
//   score(i, j) = (r(i, j) + 1 - r(j, i)) / 2,   so score(i, j) + score(j, i) = 1.
// The game pays score - 1/2; its Nash mixture x (shares of the teams, summing to 1) is the field
// no team beats on average: max v subject to sum_i x_i (score(i, j) - 1/2) >= v for every j,
// solved as a linear program (GLPK's simplex). The value of a symmetric game is 0.
#pragma once

#include <cstddef>
#include <vector>

#include "league/league.h"

namespace torvo {

using ScoreMatrix = std::vector<std::vector<double>>;

// score(i, j) of the table's teams; 1/2 on the diagonal and for a pair never played.
ScoreMatrix TeamScores(const LeagueTable& table);

struct NashMixture {
  bool solved = false;
  std::vector<double> share;  // by team, summing to 1
  double value = 0;           // of the game: 0 for a symmetric one, up to rounding
};
NashMixture SolveNash(const ScoreMatrix& score);

// What a team scores against the mixture: sum_j share_j score(i, j).
double ScoreAgainst(const ScoreMatrix& score, std::size_t team, const std::vector<double>& share);
// The opponent a team scores least against (the lowest index on a tie).
std::size_t WorstMatchUp(const ScoreMatrix& score, std::size_t team);

}  // namespace torvo
