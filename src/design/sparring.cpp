/*
 * Turns teams into an equally weighted field and grows new opponents by running the design search
 * against that field. Growing is a loop: each reply joins the field before the next search starts,
 * so later parties answer earlier ones too. The sparring folder works both ways, as the store for
 * replies and as a source of teams. One seed source lasts through the whole loop, so the kept
 * files draw their seeds from it in turn.
 */
#include "design/sparring.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>

#include "files/game_path.h"
#include "files/party_file.h"
#include "files/whole_write.h"
#include "state/sjis_literal.h"

namespace torvo {

namespace {

// An empty result means the path could not be resolved; callers test for it before they join a
// file name to it.
std::string SparringFolder(const GameState& state) {
  const std::optional<std::string> path = GamePath(state.program_dir, kSparringFolder);
  return path ? *path + "/" : std::string();
}

}  // namespace

DesignField FieldOfTeams(const std::vector<LeagueTeam>& teams) {
  DesignField field;
  for (const LeagueTeam& t : teams)
    field.teams.push_back({t.own ? std::string() : t.file_name, t.party, 1});
  return field;
}

std::vector<LeagueTeam> SparringTeams(const GameState& state) {
  std::vector<LeagueTeam> teams;
  const std::string folder = SparringFolder(state);
  if (folder.empty()) return teams;
  for (const std::string& name : ListGameFiles(folder, ".PFD")) {
    std::optional<FileBytes> read = ReadRegularFile(folder + name, kMaxPartyFileBytes);
    if (!read) continue;
    LeagueTeam team;
    if (TeamFromPartyFile(std::string(kSparringFolder) + "/" + name, read->bytes, team))
      teams.push_back(std::move(team));
  }
  return teams;
}

std::optional<std::string> KeepSparringParty(const GameState& state, const Build& build,
                                             SeedSource& seeds) {
  const std::string folder = SparringFolder(state);
  if (folder.empty() || (::mkdir(folder.c_str(), 0755) != 0 && errno != EEXIST))
    return std::nullopt;
  for (int n = 1; n < 100; ++n) {
    char name[16];
    std::snprintf(name, sizeof name, "SPAR%02d.PFD", n);
    struct stat st {};
    // The first free number wins, so gaps are refilled: with 01 and 03 present, the next party is
    // 02. lstat does not follow links, so even a dangling link counts as taken.
    if (::lstat((folder + name).c_str(), &st) == 0) continue;
    Party party;
    SetField(party.name, "練習相手"_sj + FullWidthNumber(n));
    party.warriors = build.warriors;
    GameRandom random;
    random.Seed(seeds);
    party.seed_add = static_cast<std::uint16_t>(random.add_word & 0xFFFF);
    party.seed_mix = static_cast<std::uint16_t>(random.mix_word & 0xFFFF);
    if (!WriteFileWhole(folder + name, EncodeParty(party))) return std::nullopt;
    return std::string(name);
  }
  return std::nullopt;
}

DesignField GrowSparring(const GameState& state, DesignField field, const Build& start, int count,
                         std::int64_t budget_each, const DesignOptions& options, bool keep,
                         RunControl* control, std::vector<std::string>* kept_names) {
  SeedSource seeds(options.seed);
  for (int g = 0; g < count; ++g) {
    if (control && control->cancel.load()) break;
    DesignOptions grow = options;
    grow.budget = budget_each;
    // Each search gets a seed of its own, yet a run can be repeated: from seed 5 the searches use
    // 1000008, 2000011 and so on.
    grow.seed = options.seed + 1000003u * static_cast<std::uint32_t>(g + 1);
    const DesignResult reply = DesignParty(field, start, grow, control);
    // A cancelled search's proposal is dropped, while the parties grown before it stay in the
    // field.
    if (reply.cancelled) break;
    TextField<kPartyNameSize> name{};
    SetField(name, "練習相手"_sj + FullWidthNumber(g + 1));
    std::string file = "sparring/";
    if (keep) {
      // A party that could not be written still joins the field; only its file name is left out.
      const std::optional<std::string> kept = KeepSparringParty(state, reply.proposal, seeds);
      if (kept) {
        file += *kept;
        if (kept_names) kept_names->push_back(*kept);
      }
    }
    field.teams.push_back({file, PartyOfBuild(reply.proposal, name), 1});
  }
  return field;
}

}  // namespace torvo
