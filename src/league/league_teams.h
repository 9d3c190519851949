// The teams of a league: the own party (its current line-up, as its party file would carry it) and
// every party file of the game folder that reads with a good checksum (the own party file
// excepted: the own party stands for it), each with the warriors no registration could make.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "registry/abilities.h"
#include "state/game_state.h"

namespace torvo {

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

// Whether two teams are one: both the own party, or both party files of the same name in any
// letter case (the newer file is the same team as the older, whatever it now holds).
bool SameTeam(const LeagueTeam& a, const LeagueTeam& b);

}  // namespace torvo
