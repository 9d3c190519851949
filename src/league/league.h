// The league: every party of the game folder against every other, in both roles.
//
// The teams are the own party (its current line-up, as its party file would carry it) and every
// party file of the game folder that reads with a good checksum (the own party file excepted: the
// own party stands for it). Who plays a file matters: the side that plays (the own side of a
// match) moves first on ties. So every ordered pair (a, b) plays N matches with a as the side that
// plays and b as the file: each pair of teams meets once in each role.
//
// Match i of every pair is seeded from (base_seed, i) alone (common random numbers), so the table
// is the same whatever the number of threads, and a pair's matches are the very matches `simulate`
// plays for that pairing with the same seed.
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
#include <memory>
#include <string>
#include <vector>

#include "registry/abilities.h"
#include "state/game_state.h"
#include "state/run_control.h"

namespace torvo {

inline constexpr int kLeagueDefaultMatches = 200;

struct LeagueTeam {
  std::string file_name;  // CP932 name of its party file in the game folder; "" for the own party
  // Its party as the file holds it (for the own party: as its file would carry it).
  std::shared_ptr<const Party> party;
  bool own = false;
  // Its warriors that no registration could make, found when the party is read.
  std::vector<IrregularWarrior> irregular;
};

// A team from a party file's bytes; false when they do not read with a good checksum.
bool TeamFromPartyFile(std::string_view file_name, std::string_view bytes, LeagueTeam& team);
// A team from a party already decoded.
LeagueTeam TeamFromParty(std::string_view file_name, std::shared_ptr<const Party> party);
// The own party as its party file would carry it (state is not changed).
LeagueTeam OwnTeam(const GameState& state);
// The own party first, then every party file of the game folder in name order (each read once,
// from the state's shelf of parties while unchanged).
std::vector<LeagueTeam> LeagueTeams(const GameState& state);

// Puts team a on the side that plays (slots 0..4, the line-up) and team b as the file (10..14).
void SetUpPairing(GameState& state, const LeagueTeam& a, const LeagueTeam& b);

// Whether two teams are one: both the own party, or both party files of the same name in any
// letter case (the newer file is the same team as the older, whatever it now holds).
bool SameTeam(const LeagueTeam& a, const LeagueTeam& b);

struct PairResult {
  std::int64_t matches = 0;
  std::int64_t wins = 0;  // of the side that plays
  std::int64_t bouts = 0;
  double win_rate() const;
  std::array<double, 2> interval() const;
};

struct TeamStanding {
  int team = 0;  // index into LeagueTable::teams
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

// Plays every ordered pair of teams matches_per_pair times on threads threads and fits the table.
// A cancelled run keeps what was played (pairs short of their matches) and fits that.
LeagueTable PlayLeague(std::vector<LeagueTeam> teams, int matches_per_pair, int threads,
                       std::uint32_t base_seed, RunControl* control = nullptr);

// Plays the given ordered pairs (a playing b's file) matches_per_pair times each into results
// ([a][b], sized for the teams), match after match of every pair, so that a cancelled run leaves
// every pair about as far. False when cancelled.
bool PlayPairs(const std::vector<LeagueTeam>& teams,
               const std::vector<std::array<std::size_t, 2>>& pairs, int matches_per_pair,
               int threads, std::uint32_t base_seed, RunControl* control,
               std::vector<std::vector<PairResult>>& results);

// The standings and strengths of played pairs (PlayLeague calls it; a hill calls it on its own
// results).
void FitStandings(LeagueTable& table);

}  // namespace torvo
