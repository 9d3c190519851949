/*
 * Builds teams from parties, plays them against each other and turns the counts into standings.
 * LeagueTeams gathers the parties, PlayPairs spreads the matches of the chosen pairs over workers,
 * and FitStandings adds up wins and fits a strength to each team. PlayLeague joins the last two
 * over all ordered pairs, while other callers can fill a matrix with PlayPairs and fit it
 * themselves. A cell [a][b] counts a playing b's file, so [a][b] and [b][a] are separate results.
 */
#include "league/league.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "arena/match_series.h"
#include "arena/match_simulation.h"
#include "files/game_path.h"
#include "files/party_file.h"
#include "stats/intervals.h"

namespace torvo {

LeagueTeam TeamFromParty(std::string_view file_name, std::shared_ptr<const Party> party) {
  LeagueTeam team;
  team.file_name = std::string(file_name);
  // Read before the next line moves the party away.
  team.irregular = IrregularWarriors(party->warriors);
  team.party = std::move(party);
  return team;
}

// On failure team is left as it was.
bool TeamFromPartyFile(std::string_view file_name, std::string_view bytes, LeagueTeam& team) {
  std::optional<Party> party = DecodeParty(bytes);
  if (!party) return false;
  team = TeamFromParty(file_name, std::make_shared<const Party>(std::move(*party)));
  return true;
}

LeagueTeam OwnTeam(const GameState& state) {
  // As its file would carry it: scrambled from a copy of the state's seeds, so the state's own
  // seeds stay as they are.
  SeedSource seeds = state.seeds;
  GameRandom random;
  random.Seed(seeds);
  Party own = OwnParty(state);
  // Only the low 16 bits are kept: a word of 0x12345 becomes 0x2345.
  own.seed_add = static_cast<std::uint16_t>(random.add_word & 0xFFFF);
  own.seed_mix = static_cast<std::uint16_t>(random.mix_word & 0xFFFF);
  // Decoded from those bytes, the party holds what a file can: two-byte abilities, texts only
  // with details, the classes derived.
  std::optional<Party> party = DecodeParty(EncodeParty(own));
  // If the bytes don't decode, the party as built is used, so there is an own team in any case.
  LeagueTeam team = TeamFromParty("", std::make_shared<const Party>(party ? std::move(*party) : own));
  team.own = true;
  return team;
}

// The own party comes first, and its file is skipped so that it doesn't play twice. Files that
// can't be read as a party are left out without a message.
std::vector<LeagueTeam> LeagueTeams(const GameState& state) {
  std::vector<LeagueTeam> teams{OwnTeam(state)};
  const std::string_view own_file = FieldText(state.party_file_name);
  for (const std::string& name : ListGameFiles(state.program_dir, ".PFD")) {
    if (!own_file.empty() && SameFileName(name, own_file)) continue;
    if (std::shared_ptr<const Party> party = ReadParty(state, name))
      teams.push_back(TeamFromParty(name, std::move(party)));
  }
  return teams;
}

// Puts a's warriors in the slots in file order and b on the other side. Only these fields are set;
// the seeds are left to the caller.
void SetUpPairing(GameState& state, const LeagueTeam& a, const LeagueTeam& b) {
  for (int p = 0; p < kPartySize; ++p) {
    state.slots[p] = a.party->warriors[p];
    state.lineup[p] = p;
  }
  state.own_party_name = a.party->name;
  SetOpponent(state, b.party);
}

bool SameTeam(const LeagueTeam& a, const LeagueTeam& b) {
  // The own team matches only another own team. Without this line its empty name would be compared
  // with file names.
  if (a.own || b.own) return a.own && b.own;
  return SameFileName(a.file_name, b.file_name);
}

double PairResult::win_rate() const {
  return matches ? static_cast<double>(wins) / static_cast<double>(matches) : 0.0;
}
std::array<double, 2> PairResult::interval() const { return WilsonInterval(wins, matches); }

double TeamStanding::win_rate() const {
  const std::int64_t n = wins + losses;
  return n ? static_cast<double>(wins) / static_cast<double>(n) : 0.0;
}
std::array<double, 2> TeamStanding::interval() const {
  return WilsonInterval(wins, wins + losses);
}

// Expects results to be sized for all teams already. Cells of the listed pairs are overwritten and
// others left alone, which lets a hill keep its older results. List a pair once: a second listing
// would replace the first one's count. A cancelled run still stores what was played and returns
// false.
bool PlayPairs(const std::vector<LeagueTeam>& teams,
               const std::vector<std::array<std::size_t, 2>>& pairs, int matches_per_pair,
               int threads, std::uint32_t base_seed, RunControl* control,
               std::vector<std::vector<PairResult>>& results) {
  const auto pair_count = static_cast<std::int64_t>(pairs.size());
  const std::int64_t jobs = pair_count * std::max(matches_per_pair, 0);
  const int workers = BatchWorkers(jobs, threads);

  // Each worker has its own game state and its own tallies, so matches need no lock; the tallies
  // are added up after the batch.
  struct Worker {
    std::unique_ptr<GameState> state = std::make_unique<GameState>();
    std::vector<PairResult> results;
    std::int64_t loaded = -1;
  };
  std::vector<Worker> parts(static_cast<std::size_t>(workers));
  for (Worker& w : parts) w.results.resize(pairs.size());

  BatchWatch watch;
  if (control) watch = {&control->done, &control->cancel};
  const bool whole = RunBatch(
      jobs, workers,
      [&](int w, std::int64_t j) {
        Worker& part = parts[static_cast<std::size_t>(w)];
        // Jobs go round the pairs before any pair gets its next match, so a cancelled run leaves
        // the pairs about equally far. With 6 pairs, job 14 is pair 2, match 2. With no pairs
        // there are no jobs, and the division by zero never comes up.
        const std::int64_t p = j % pair_count;
        const auto match = static_cast<std::uint32_t>(j / pair_count);
        GameState& state = *part.state;
        // The warriors are loaded again only when this worker turns to another pair.
        if (part.loaded != p) {
          const auto& [a, b] = pairs[static_cast<std::size_t>(p)];
          SetUpPairing(state, teams[a], teams[b]);
          part.loaded = p;
        }
        // The seed depends on the base seed and the match number, not on the worker, so the number
        // of threads doesn't change it. Match 2 has the same seed in every pair.
        state.seeds = SeedSource(MatchSeed(base_seed, match));
        const MatchOutcome out = SimulateMatch(state);
        PairResult& r = part.results[static_cast<std::size_t>(p)];
        ++r.matches;
        // Winner 0 is the side that plays, team a of the pair.
        r.wins += out.winner == 0;
        r.bouts += out.bouts;
      },
      watch);

  for (std::size_t p = 0; p < pairs.size(); ++p) {
    PairResult& total = results[pairs[p][0]][pairs[p][1]];
    total = PairResult{};
    for (const Worker& w : parts) {
      total.matches += w.results[p].matches;
      total.wins += w.results[p].wins;
      total.bouts += w.results[p].bouts;
    }
  }
  return whole;
}

LeagueTable PlayLeague(std::vector<LeagueTeam> teams, int matches_per_pair, int threads,
                       std::uint32_t base_seed, RunControl* control) {
  LeagueTable table;
  table.teams = std::move(teams);
  table.matches_per_pair = std::max(matches_per_pair, 0);
  const std::size_t n = table.teams.size();
  table.pairs.assign(n, std::vector<PairResult>(n));
  std::vector<std::array<std::size_t, 2>> pairs;
  for (std::size_t a = 0; a < n; ++a)
    for (std::size_t b = 0; b < n; ++b)
      if (a != b) pairs.push_back({a, b});
  table.cancelled = !PlayPairs(table.teams, pairs, table.matches_per_pair, threads, base_seed,
                               control, table.pairs);
  // Fitted after a cancelled run too, from the matches that were played.
  FitStandings(table);
  return table;
}

namespace {

// Solves a x = b for a symmetric positive definite a (Cholesky); false when a is not.
bool SolveSymmetric(std::vector<std::vector<double>> a, std::vector<double>& x) {
  const std::size_t n = a.size();
  for (std::size_t j = 0; j < n; ++j) {
    double d = a[j][j];
    for (std::size_t k = 0; k < j; ++k) d -= a[j][k] * a[j][k];
    // Written as a negated comparison so that a NaN fails as well.
    if (!(d > 1e-300)) return false;
    a[j][j] = std::sqrt(d);
    for (std::size_t i = j + 1; i < n; ++i) {
      double s = a[i][j];
      for (std::size_t k = 0; k < j; ++k) s -= a[i][k] * a[j][k];
      a[i][j] = s / a[j][j];
    }
  }
  for (std::size_t i = 0; i < n; ++i) {
    double s = x[i];
    for (std::size_t k = 0; k < i; ++k) s -= a[i][k] * x[k];
    x[i] = s / a[i][i];
  }
  // Solves with L transposed, which is why the indexes read a[k][i]; the upper triangle still
  // holds old values.
  for (std::size_t i = n; i-- > 0;) {
    double s = x[i];
    for (std::size_t k = i + 1; k < n; ++k) s -= a[k][i] * x[k];
    x[i] = s / a[i][i];
  }
  return true;
}

double Logistic(double z) { return 1.0 / (1.0 + std::exp(-z)); }

}  // namespace

// Needs pairs to be a square matrix over teams. The model gives a, playing b's file, the win
// chance Logistic(s[a] - s[b] + h), where h is what the playing side gains from its role. Newton
// steps find the strengths and h, and their covariance gives the intervals and ranks.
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
      // Each result counts for both teams, and whatever a didn't win goes to b: 60 wins in 100
      // give a 60-40 and b 40-60.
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
    // Only differences of strengths enter the model, so one team has to be fixed; otherwise the
    // system would have no single solution.
    const std::size_t k = n;  // (n - 1) strengths + h
    std::vector<double> s(n, 0.0);
    double h = 0.0;
    // Kept outside the loop, because the last matrix is inverted for the covariance afterwards.
    std::vector<std::vector<double>> info;
    auto index = [](std::size_t team) { return team - 1; };  // team 0 has none
    bool fitted = false;
    for (int iteration = 0; iteration < 200; ++iteration) {
      std::vector<double> grad(k, 0.0);
      info.assign(k, std::vector<double>(k, 0.0));
      for (std::size_t a = 0; a < n; ++a)
        for (std::size_t b = 0; b < n; ++b) {
          const PairResult& r = table.pairs[a][b];
          if (a == b || r.matches == 0) continue;
          // Without the added halves, a pair won 100 to 0 could push a strength towards infinity.
          // Here it counts as 100.5 wins in 101.
          const double m = static_cast<double>(r.matches) + 1.0;  // half a win, half a loss more
          const double w = static_cast<double>(r.wins) + 0.5;
          const double p = Logistic(s[a] - s[b] + h);
          // g is the wins beyond those expected and v the weight of the pair. With 60 wins in 100
          // and p still 0.5, g = 60.5 - 50.5 = 10 and v = 101 x 0.25 = 25.25.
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
            // The strength of b enters with a minus sign, so its products with h and with a's
            // strength are negative, while its own square stays positive.
            info[index(b)][hi] -= v;
            info[hi][index(b)] -= v;
          }
          if (a > 0 && b > 0) {
            info[index(a)][index(b)] -= v;
            info[index(b)][index(a)] -= v;
          }
        }
      std::vector<double> step = grad;
      // Too few played pairs, as after an early cancel, can leave the matrix singular. The fit is
      // then given up, strengths and ranks keep their defaults, and the win rate orders the table.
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
        // The result isn't checked, as the same matrix was solved in the last iteration.
        SolveSymmetric(info, e);
        for (std::size_t r = 0; r < k; ++r) cov[r][c] = e[r];
      }
      // Covariance of a team's strength with another's (team 0: none).
      auto c = [&](std::size_t a, std::size_t b) {
        return a == 0 || b == 0 ? 0.0 : cov[index(a)][index(b)];
      };
      // Centring makes the strengths add up to 0, whichever team was the fixed one: 0, 0.6 and
      // -0.3 have mean 0.1 and become -0.1, 0.5 and -0.4.
      double mean = 0;
      for (double v : s) mean += v;
      mean /= static_cast<double>(n);
      // Var(s_a - mean) = c(a,a) - 2/n sum_b c(a,b) + 1/n^2 sum_bc c(b,c).
      double all = 0;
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
          // The variance of the difference takes off twice the covariance, since two strengths
          // from one fit aren't independent.
          if (ClearlyAboveZero(diff, c(a, a) + c(b, b) - 2.0 * c(a, b))) ++above;
        }
        // Teams that can't be told apart share a rank: if two are clearly above a third but not
        // above each other, the ranks are 1, 1 and 3.
        table.standings[a].rank = 1 + above;
      }
    }
  }
  // Sorting comes last, because everything above finds team a at standings[a]. Afterwards only the
  // team field says whose row it is, and full ties stay in team order.
  std::stable_sort(table.standings.begin(), table.standings.end(),
                   [](const TeamStanding& x, const TeamStanding& y) {
                     if (x.strength != y.strength) return x.strength > y.strength;
                     return x.win_rate() > y.win_rate();
                   });
}

}  // namespace torvo
