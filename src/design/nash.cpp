/*
 * Turns a league's results into a score matrix, solves that matrix as a linear program with GLPK,
 * and reads scores off it. The matrix from TeamScores feeds SolveNash, and the shares found there
 * go with the same matrix into ScoreAgainst. Nothing is kept between calls; what ties them
 * together is the team index, which follows the table's order throughout.
 */
#include "design/nash.h"

#include <glpk.h>

#include <algorithm>

namespace torvo {

ScoreMatrix TeamScores(const LeagueTable& table) {
  const std::size_t n = table.teams.size();
  ScoreMatrix score(n, std::vector<double>(n, 0.5));
  auto rate = [&](std::size_t a, std::size_t b, double& r) {
    if (a >= table.pairs.size() || b >= table.pairs[a].size()) return false;
    const PairResult& p = table.pairs[a][b];
    if (p.matches <= 0) return false;
    r = static_cast<double>(p.wins) / static_cast<double>(p.matches);
    return true;
  };
  for (std::size_t i = 0; i < n; ++i)
    for (std::size_t j = 0; j < n; ++j) {
      double playing = 0, as_file = 0;
      // Both directions must have been played; with either missing, both (i, j) and (j, i) stay at
      // 1/2.
      if (i == j || !rate(i, j, playing) || !rate(j, i, as_file)) continue;
      // If i wins 0.6 playing j's file and j wins 0.3 playing i's, this gives (0.6 + 1 - 0.3) / 2
      // = 0.65, and the mirrored cell 0.35.
      score[i][j] = (playing + 1 - as_file) / 2;
    }
  return score;
}

NashMixture SolveNash(const ScoreMatrix& score) {
  NashMixture mixture;
  const int n = static_cast<int>(score.size());
  if (n == 0) return mixture;
  glp_prob* lp = glp_create_prob();
  glp_set_obj_dir(lp, GLP_MAX);
  // Columns 1..n: the shares; column n + 1: the value v.
  glp_add_cols(lp, n + 1);
  for (int i = 1; i <= n; ++i) glp_set_col_bnds(lp, i, GLP_LO, 0.0, 0.0);
  // GLPK fixes a new column at zero, so v has to be freed explicitly.
  glp_set_col_bnds(lp, n + 1, GLP_FR, 0.0, 0.0);
  glp_set_obj_coef(lp, n + 1, 1.0);
  // Rows 1..n: sum_i x_i (score(i, j) - 1/2) - v >= 0; row n + 1: sum_i x_i = 1.
  glp_add_rows(lp, n + 1);
  // GLPK reads these arrays from index 1; slot 0 is filler, hence the size less one passed on
  // loading.
  std::vector<int> rows{0}, cols{0};
  std::vector<double> values{0};
  for (int j = 1; j <= n; ++j) {
    glp_set_row_bnds(lp, j, GLP_LO, 0.0, 0.0);
    for (int i = 1; i <= n; ++i) {
      rows.push_back(j);
      cols.push_back(i);
      values.push_back(score[static_cast<std::size_t>(i - 1)][static_cast<std::size_t>(j - 1)] -
                       0.5);
    }
    rows.push_back(j);
    cols.push_back(n + 1);
    values.push_back(-1.0);
  }
  glp_set_row_bnds(lp, n + 1, GLP_FX, 1.0, 1.0);
  for (int i = 1; i <= n; ++i) {
    rows.push_back(n + 1);
    cols.push_back(i);
    values.push_back(1.0);
  }
  glp_load_matrix(lp, static_cast<int>(values.size()) - 1, rows.data(), cols.data(), values.data());
  glp_smcp parameters;
  glp_init_smcp(&parameters);
  parameters.msg_lev = GLP_MSG_OFF;
  // A zero return only says the simplex ran through; the status tells whether it reached an
  // optimum.
  if (glp_simplex(lp, &parameters) == 0 && glp_get_status(lp) == GLP_OPT) {
    mixture.solved = true;
    double total = 0;
    for (int i = 1; i <= n; ++i) {
      // Rounding can leave a share slightly below zero, so it is clipped and the shares rescaled
      // to sum to 1.
      mixture.share.push_back(std::max(0.0, glp_get_col_prim(lp, i)));
      total += mixture.share.back();
    }
    if (total > 0)
      for (double& s : mixture.share) s /= total;
    mixture.value = glp_get_col_prim(lp, n + 1);
  }
  glp_delete_prob(lp);
  return mixture;
}

double ScoreAgainst(const ScoreMatrix& score, std::size_t team, const std::vector<double>& share) {
  double s = 0;
  for (std::size_t j = 0; j < share.size() && j < score[team].size(); ++j)
    s += share[j] * score[team][j];
  return s;
}

std::size_t WorstMatchUp(const ScoreMatrix& score, std::size_t team) {
  // Starts on an opponent, not the team's own diagonal 1/2; a lone team gets itself back.
  std::size_t worst = team == 0 && score.size() > 1 ? 1 : 0;
  for (std::size_t j = 0; j < score.size(); ++j)
    if (j != team && score[team][j] < score[team][worst]) worst = j;
  return worst;
}

}  // namespace torvo
