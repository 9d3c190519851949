#include "league/league_teams.h"

#include <memory>
#include <optional>

#include "files/game_path.h"
#include "files/party_file.h"

namespace torvo {

LeagueTeam TeamFromParty(std::string_view file_name, std::shared_ptr<const Party> party) {
  LeagueTeam team;
  team.file_name = std::string(file_name);
  team.irregular = IrregularWarriors(party->warriors);
  team.party = std::move(party);
  return team;
}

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
  own.seed_add = static_cast<std::uint16_t>(random.add_word & 0xFFFF);
  own.seed_mix = static_cast<std::uint16_t>(random.mix_word & 0xFFFF);
  // Decoded from those bytes, the party holds what a file can: two-byte abilities, texts only
  // with details, the classes derived.
  std::optional<Party> party = DecodeParty(EncodeParty(own));
  LeagueTeam team =
      TeamFromParty("", std::make_shared<const Party>(party ? std::move(*party) : own));
  team.own = true;
  return team;
}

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

bool SameTeam(const LeagueTeam& a, const LeagueTeam& b) {
  if (a.own || b.own) return a.own && b.own;
  return SameFileName(a.file_name, b.file_name);
}

}  // namespace torvo
