/*
 * Sums the pair results into both teams' totals, fits all strengths and the role advantage
 * together by Newton's method, then derives intervals and ranks from the inverse of the
 * information matrix. Until the final sort standings[a] belongs to team a, so every step that
 * indexes by team has to come before it. If the iteration does not converge, strengths stay 0 and
 * ranks stay 1, and the sort falls back on the win rate.
 */
#include "league/league_fit.h"

#include <algorithm>
#include <cmath>

#include "stats/intervals.h"

namespace torvo {

double PairResult::win_rate() const {
  // No matches gives 0, the same as losing them all; a caller that must tell the two apart checks
  // matches.
  return matches ? static_cast<double>(wins) / static_cast<double>(matches) : 0.0;
}
std::array<double, 2> PairResult::interval() const { return WilsonInterval(wins, matches); }

double TeamStanding::win_rate() const {
  const std::int64_t n = wins + losses;
  return n ? static_cast<double>(wins) / static_cast<double>(n) : 0.0;
}
std::array<double, 2> TeamStanding::interval() const { return WilsonInterval(wins, wins + losses); }

namespace {

// Solves a x = b for a symmetric positive definite a (Cholesky); false when a is not.
bool SolveSymmetric(std::vector<std::vector<double>> a, std::vector<double>& x) {
  // x comes in as b and leaves as the solution, and is untouched on failure. a is a copy whose
  // lower triangle is overwritten by the factor L. For a = [[4,2],[2,5]] and b = (8,8), L is
  // [[2,0],[1,2]], the forward pass gives (4,2) and the backward pass (1.5,1).
  const std::size_t n = a.size();
  for (std::size_t j = 0; j < n; ++j) {
    double d = a[j][j];
    for (std::size_t k = 0; k < j; ++k) d -= a[j][k] * a[j][k];
    // Written as a negation so that a NaN pivot is refused as well as a zero, tiny or negative
    // one.
    if (!(d > 1e-300)) return false;
    a[j][j] = std::sqrt(d);
    for (std::size_t i = j + 1; i < n; ++i) {
      double s = a[i][j];
      for (std::size_t k = 0; k < j; ++k) s -= a[i][k] * a[j][k];
      a[i][j] = s / a[j][j];
    }
  }
  // Forward pass: solves L y = b in place.
  for (std::size_t i = 0; i < n; ++i) {
    double s = x[i];
    for (std::size_t k = 0; k < i; ++k) s -= a[i][k] * x[k];
    x[i] = s / a[i][i];
  }
  // Backward pass with the transpose of L, hence a[k][i]. The test decrements after comparing, so
  // the unsigned index ends at 0 without wrapping.
  for (std::size_t i = n; i-- > 0;) {
    double s = x[i];
    for (std::size_t k = i + 1; k < n; ++k) s -= a[k][i] * x[k];
    x[i] = s / a[i][i];
  }
  return true;
}

double Logistic(double z) { return 1.0 / (1.0 + std::exp(-z)); }

}  // namespace

void FitStandings(LeagueTable& table) {
  const std::size_t n = table.teams.size();
  table.standings.assign(n, TeamStanding{});
  for (std::size_t a = 0; a < n; ++a) table.standings[a].team = static_cast<int>(a);
  for (std::size_t a = 0; a < n; ++a)
    for (std::size_t b = 0; b < n; ++b) {
      if (a == b) continue;
      const PairResult& r = table.pairs[a][b];
      TeamStanding& sa = table.standings[a];
      TeamStanding& sb = table.standings[b];
      // Each ordered pair is credited to both teams: 7 wins in 10 matches give a 7 wins and 3
      // losses, and b 3 wins and 7 losses.
      sa.wins += r.wins;
      sa.losses += r.matches - r.wins;
      sa.wins_playing += r.wins;
      sa.matches_playing += r.matches;
      sb.wins += r.matches - r.wins;
      sb.losses += r.wins;
      sb.wins_as_file += r.matches - r.wins;
      sb.matches_as_file += r.matches;
    }

  // Parameters: strengths of teams 1..n-1 (team 0 is the reference, 0) and h last.
  if (n >= 2) {
    const std::size_t k = n;  // (n - 1) strengths + h
    // s[0] is never stepped. The model sees differences of strengths alone, so with all n free the
    // information matrix would be singular.
    std::vector<double> s(n, 0.0);
    double h = 0.0;
    std::vector<std::vector<double>> info;
    auto index = [](std::size_t team) { return team - 1; };  // team 0 has none
    bool fitted = false;
    for (int iteration = 0; iteration < 200; ++iteration) {
      std::vector<double> grad(k, 0.0);
      info.assign(k, std::vector<double>(k, 0.0));
      for (std::size_t a = 0; a < n; ++a)
        for (std::size_t b = 0; b < n; ++b) {
          const PairResult& r = table.pairs[a][b];
          // An unplayed pair is skipped before the added halves, so it has no pull on the fit.
          if (a == b || r.matches == 0) continue;
          // With 10 wins in 10 matches, w is 10.5 and m is 11, odds of 21 to 1 or about 3.04 in
          // log-odds, where the raw result would be infinite.
          const double m = static_cast<double>(r.matches) + 1.0;  // half a win, half a loss more
          const double w = static_cast<double>(r.wins) + 0.5;
          const double p = Logistic(s[a] - s[b] + h);
          // g is this pair's slope of the log-likelihood and v its curvature. Each entry of info
          // adds v times the signs of its two parameters, so those pairing b with a or with h are
          // subtracted.
          const double g = w - m * p, v = m * p * (1 - p);
          // d/ds_a = +1, d/ds_b = -1, d/dh = +1.
          const std::size_t hi = k - 1;
          grad[hi] += g;
          info[hi][hi] += v;
          if (a > 0) {
            grad[index(a)] += g;
            info[index(a)][index(a)] += v;
            info[index(a)][hi] += v;
            info[hi][index(a)] += v;
          }
          if (b > 0) {
            grad[index(b)] -= g;
            info[index(b)][index(b)] += v;
            info[index(b)][hi] -= v;
            info[hi][index(b)] -= v;
          }
          if (a > 0 && b > 0) {
            info[index(a)][index(b)] -= v;
            info[index(b)][index(a)] -= v;
          }
        }
      std::vector<double> step = grad;
      // Turns the gradient into the Newton step in place; a matrix that cannot be factored ends
      // the loop with fitted still false.
      if (!SolveSymmetric(info, step)) break;
      double largest = 0;
      for (std::size_t t = 1; t < n; ++t) {
        s[t] += step[index(t)];
        largest = std::max(largest, std::abs(step[index(t)]));
      }
      h += step[k - 1];
      largest = std::max(largest, std::abs(step[k - 1]));
      if (largest < 1e-10) {
        fitted = true;
        break;
      }
    }
    if (fitted) {
      // Covariance of the free parameters: the inverse of the information, column by column.
      std::vector<std::vector<double>> cov(k, std::vector<double>(k, 0.0));
      for (std::size_t c = 0; c < k; ++c) {
        std::vector<double> e(k, 0.0);
        e[c] = 1.0;
        // The result needs no check: info is the very matrix the last pass has just solved with.
        SolveSymmetric(info, e);
        for (std::size_t r = 0; r < k; ++r) cov[r][c] = e[r];
      }
      // Covariance of a team's strength with another's (team 0: none).
      auto c = [&](std::size_t a, std::size_t b) {
        return a == 0 || b == 0 ? 0.0 : cov[index(a)][index(b)];
      };
      // Centring shifts all strengths alike, so the differences used for the ranks below can be
      // taken from s directly.
      double mean = 0;
      for (double v : s) mean += v;
      mean /= static_cast<double>(n);
      // Var(s_a - mean) = c(a,a) - 2/n sum_b c(a,b) + 1/n^2 sum_bc c(b,c).
      double all = 0;
      // The sums are gathered once, so that each team's variance below needs no double loop of its
      // own.
      std::vector<double> row(n, 0.0);
      for (std::size_t a = 0; a < n; ++a)
        for (std::size_t b = 0; b < n; ++b) {
          row[a] += c(a, b);
          all += c(a, b);
        }
      const double nn = static_cast<double>(n);
      for (std::size_t a = 0; a < n; ++a) {
        TeamStanding& st = table.standings[a];
        st.strength = s[a] - mean;
        st.strength_interval =
            NormalInterval(st.strength, c(a, a) - 2.0 * row[a] / nn + all / (nn * nn));
      }
      table.role_advantage = h;
      table.role_advantage_interval = NormalInterval(h, cov[k - 1][k - 1]);
      for (std::size_t a = 0; a < n; ++a) {
        int above = 0;
        for (std::size_t b = 0; b < n; ++b) {
          if (a == b) continue;
          const double diff = s[b] - s[a];
          // The covariance term matters because strengths are estimated together. If A is clearly
          // above C but B cannot be told from either, the ranks are 1, 1 and 2.
          if (ClearlyAboveZero(diff, c(a, a) + c(b, b) - 2.0 * c(a, b))) ++above;
        }
        table.standings[a].rank = 1 + above;
      }
    }
  }
  // From here a position no longer equals a team number, and the team field is the link back.
  // Teams equal in both strength and win rate keep their team order.
  std::stable_sort(table.standings.begin(), table.standings.end(),
                   [](const TeamStanding& x, const TeamStanding& y) {
                     if (x.strength != y.strength) return x.strength > y.strength;
                     return x.win_rate() > y.win_rate();
                   });
}

}  // namespace torvo
