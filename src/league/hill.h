// The hill: a standing table of at most K teams kept in the game folder, which newcomers
// challenge. A challenger plays every team on the hill in both roles (N matches a role, seeded as
// the league seeds them); then every team's score is its win rate over all its matches on the hill
// (the results among the teams already there are kept in the file). When the hill holds more than
// K teams, the lowest score is pushed off; the challenger enters only when it beats the lowest (a
// tie keeps the team already there). Every team that stays has survived one more challenge: its
// age grows by one. A challenger whose party file (or the own party) is already on the hill takes
// the place of its older version.
//
// HILL.DAT, written whole, all integers little-endian:
//   0   8  magic "TORVOHIL"
//   8   2  format version, 1
//   10  2  K, the most teams the hill holds (1..50)
//   12  4  matches per role and pair (1..100,000)
//   16  4  challenges played so far
//   20  2  teams on the hill, t (0..K)
//   per team: own (1), name length (1) and the party file's name (CP932), party file length (2)
//             and its bytes (at most 1,580), age (4)
//   t x t results, row a column b (team a playing b's file; the diagonal zero): matches, wins of
//             the side that plays, bouts (4 each)
//   end 4  CRC-32 of every byte before it
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "files/file_names.h"
#include "league/league.h"
#include "state/run_control.h"

namespace torvo {

inline constexpr int kHillDefaultSize = 10;
inline constexpr int kHillMaxSize = 50;

struct Hill {
  int size_limit = kHillDefaultSize;
  int matches_per_pair = kLeagueDefaultMatches;
  std::uint32_t challenges = 0;
  std::vector<LeagueTeam> teams;
  std::vector<std::uint32_t> ages;
  std::vector<std::vector<PairResult>> results;  // [a][b]: a playing b's file
};

std::string EncodeHill(const Hill& hill);
// Every length, value and the checksum checked; nullopt for anything else.
std::optional<Hill> DecodeHill(std::string_view bytes);

enum class HillRead { kRead, kMissing, kDamaged };
// The hill of the game folder; a missing file is an empty hill.
HillRead ReadHill(const std::string& game_dir, Hill& hill);
// Writes HILL.DAT whole or not at all.
bool WriteHill(const std::string& game_dir, const Hill& hill);

struct ChallengeOutcome {
  bool entered = false;
  bool cancelled = false;  // nothing changed
  std::string pushed_off;  // the team pushed off as LeagueTeamLabel names it, "" when none
  LeagueTable table;       // the hill's standings after the challenge, the newcomer included
};

// The matches a challenge of hill by challenger plays: matches_per_pair in each role against every
// team there but the challenger's older self (SameTeam), which it replaces.
std::int64_t ChallengeMatches(const Hill& hill, const LeagueTeam& challenger);

// The team of the hill that is the challenger's own self, unchanged (the same file or the own
// party, playing alike: PlaysAlike), or -1. Challenging with it again would start its age anew.
int UnchangedOnHill(const Hill& hill, const LeagueTeam& challenger);

// Plays the challenge and changes hill accordingly (not when cancelled). The caller writes it.
ChallengeOutcome ChallengeHill(Hill& hill, LeagueTeam newcomer, int threads,
                               std::uint32_t base_seed, RunControl* control = nullptr);

// The hill's current standings (its teams and kept results, fitted as a league).
LeagueTable HillTable(const Hill& hill);

}  // namespace torvo
