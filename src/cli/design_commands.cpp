// design: the design assistant from the terminal: the own five's abilities and order that do best
// against a field, found by races on fresh matches, measured again, and what it gains.
#include <CLI/CLI.hpp>
#include <iomanip>
#include <iostream>
#include <memory>
#include <nlohmann/json.hpp>

#include "arena/match_simulation.h"
#include "cli/cli_context.h"
#include "design/build.h"
#include "design/nash.h"
#include "design/search.h"
#include "design/sparring.h"
#include "files/game_path.h"
#include "files/party_file.h"
#include "files/roster_file.h"
#include "files/whole_write.h"
#include "league/hill.h"
#include "league/league.h"

namespace {

struct DesignCommandOptions {
  std::vector<std::string> files;
  bool hill = false;
  bool nash = false;
  int grow = 0;
  std::vector<int> locks;  // places 1..5
  std::int64_t per_cell = 0;
  std::int64_t budget = 1'000'000;
  int threads = 0;
  std::string out;
  bool json = false;
};

// The field: the files named, or the hill, or every party file of the game folder that reads and
// the sparring parties kept; never the own party.
std::vector<torvo::LeagueTeam> FieldTeams(CliContext& ctx, const torvo::GameState& state,
                                          const DesignCommandOptions& o) {
  std::vector<torvo::LeagueTeam> teams;
  if (!o.files.empty()) {
    for (const std::string& file : o.files) {
      const std::optional<std::string> name = torvo::Utf8ToSjis(file);
      std::shared_ptr<const torvo::Party> party = name ? torvo::ReadParty(state, *name) : nullptr;
      if (!party) throw CliError{file + " is not a party file of the game folder that reads", 1};
      teams.push_back(torvo::TeamFromParty(*name, std::move(party)));
    }
    return teams;
  }
  if (o.hill) {
    torvo::Hill hill;
    if (torvo::ReadHill(state.program_dir, hill) == torvo::HillRead::kDamaged)
      throw CliError{std::string(torvo::kHillFileName) + " is damaged", 1};
    for (const torvo::LeagueTeam& t : hill.teams)
      if (!t.own) teams.push_back(t);
    return teams;
  }
  for (torvo::LeagueTeam& t : torvo::LeagueTeams(state))
    if (!t.own) teams.push_back(std::move(t));
  for (torvo::LeagueTeam& t : torvo::SparringTeams(state)) teams.push_back(std::move(t));
  (void)ctx;
  return teams;
}

nlohmann::json RateJson(double rate, const std::array<double, 2>& ci) {
  return {{"win_rate", rate}, {"win_rate_95", {ci[0], ci[1]}}};
}

nlohmann::json PartyJson(const torvo::Build& build) {
  nlohmann::json party = nlohmann::json::array();
  for (const torvo::WarriorSlot& w : build.warriors) {
    nlohmann::json abilities = nlohmann::json::array();
    for (int j = 0; j < torvo::AbilitySet::kAbilities; ++j) abilities.push_back(w.ability[j]);
    party.push_back({{"name", Utf8(w.name)},
                     {"abilities", abilities},
                     {"class", Utf8(torvo::ClassName(w.ability.class_code))}});
  }
  return party;
}

void Design(CliContext& ctx, const DesignCommandOptions& o) {
  ctx.RequireReadableFolder();
  if (o.grow > 0 || !o.out.empty()) ctx.HoldFolderForWriting();
  torvo::GameState state = ctx.MakeState();
  torvo::InitGameState(state);
  torvo::LoadRoster(state);
  std::vector<torvo::LeagueTeam> teams = FieldTeams(ctx, state, o);
  if (teams.empty()) throw CliError{"no party to design against: the field is empty", 1};

  torvo::DesignOptions options;
  options.threads = torvo::WorkerThreads(o.threads);
  options.seed = torvo::RunBaseSeed(state.seeds, ctx.seed);
  options.final_matches = o.per_cell;
  torvo::Build current = torvo::BuildOfLineup(state);
  for (int place : o.locks) {
    if (place < 1 || place > torvo::kPartySize) throw CliError{"--lock takes places 1..5", 1};
    current.locked[static_cast<std::size_t>(place - 1)] = true;
  }

  std::int64_t budget = o.budget;
  torvo::DesignField field = torvo::FieldOfTeams(teams);
  nlohmann::json mixture = nullptr;
  if (o.nash && field.teams.size() > 1) {
    // The field's own league, in both roles, gives its Nash mixture: the weights of the teams.
    const int per_pair = o.per_cell > 0 ? static_cast<int>(o.per_cell) : torvo::kLeagueDefaultMatches;
    const torvo::LeagueTable table = torvo::PlayLeague(teams, per_pair, options.threads, options.seed);
    budget -= static_cast<std::int64_t>(teams.size() * (teams.size() - 1)) * per_pair;
    const torvo::NashMixture nash = torvo::SolveNash(torvo::TeamScores(table));
    if (!nash.solved) throw CliError{"the field's Nash mixture could not be solved", 1};
    mixture = nlohmann::json::array();
    for (std::size_t t = 0; t < field.teams.size(); ++t) {
      field.teams[t].weight = nash.share[t];
      mixture.push_back({{"file", Utf8(teams[t].file_name)},
                         {"team", Utf8(teams[t].party->name)},
                         {"share", nash.share[t]}});
    }
  }
  std::vector<std::string> grown;
  if (o.grow > 0) {
    const std::int64_t each = std::max<std::int64_t>(budget, 0) / (o.grow + 1);
    field = torvo::GrowSparring(state, field, current, o.grow, each, options, true, nullptr, &grown);
    budget -= each * o.grow;
  }
  options.budget = std::max<std::int64_t>(budget, 0);
  torvo::DesignResult r = torvo::DesignParty(field, current, options);
  const std::int64_t played = o.budget - budget + r.matches;

  if (!o.out.empty()) {
    const std::optional<std::string> name = torvo::Utf8ToSjis(o.out);
    std::optional<std::string> path;
    if (name) path = torvo::GamePath(state.program_dir, *name);
    if (!path) throw CliError{o.out + " is not a file name the game folder can take", 1};
    // As "party write" writes the own party: its name, the proposal's five, a fresh seed.
    torvo::Party party = torvo::OwnParty(state);
    party.warriors = r.proposal.warriors;
    torvo::GameRandom random;
    random.Seed(state.seeds);
    party.seed_add = static_cast<std::uint16_t>(random.add_word & 0xFFFF);
    party.seed_mix = static_cast<std::uint16_t>(random.mix_word & 0xFFFF);
    if (!torvo::WriteGameFile(state.program_dir, *name, torvo::EncodeParty(party)))
      throw CliError{o.out + " could not be written", 1};
  }

  if (o.json) {
    nlohmann::json out{{"party", PartyJson(r.proposal)},
                       {"claimed", RateJson(r.claimed, r.claimed_interval)},
                       {"rechecked", RateJson(r.rechecked, r.rechecked_interval)},
                       {"current", RateJson(r.current, r.current_interval)},
                       {"improvement",
                        {{"mean", r.improvement.mean},
                         {"interval_95", {r.improvement.interval[0], r.improvement.interval[1]}}}},
                       {"matches_played", played},
                       {"field", field.teams.size()}};
    if (!mixture.is_null()) out["nash"] = mixture;
    if (!grown.empty()) out["sparring"] = grown;
    std::cout << out.dump(2) << "\n";
    return;
  }
  std::cout << std::fixed << std::setprecision(1);
  std::cout << "proposal against " << field.teams.size() << " teams (" << played
            << " matches):\n";
  for (int p = 0; p < torvo::kPartySize; ++p) {
    const torvo::WarriorSlot& w = r.proposal.warriors[static_cast<std::size_t>(p)];
    std::cout << "  " << Utf8(torvo::PositionName(p)) << " " << Utf8(w.name) << "  ";
    for (int j = 0; j < torvo::AbilitySet::kAbilities; ++j) std::cout << (j ? " " : "") << w.ability[j];
    std::cout << "  " << Utf8(torvo::ClassName(w.ability.class_code)) << "\n";
  }
  auto rate = [](double r, const std::array<double, 2>& ci) {
    std::ostringstream s;
    s << std::fixed << std::setprecision(1) << 100 * r << "% (" << 100 * ci[0] << "-" << 100 * ci[1]
      << "%)";
    return s.str();
  };
  std::cout << "claimed    " << rate(r.claimed, r.claimed_interval) << "\n"
            << "rechecked  " << rate(r.rechecked, r.rechecked_interval) << "\n"
            << "current    " << rate(r.current, r.current_interval) << "\n"
            << "improvement " << std::showpos << 100 * r.improvement.mean << " points ("
            << 100 * r.improvement.interval[0] << " to " << 100 * r.improvement.interval[1]
            << ")\n"
            << std::noshowpos;
  for (const std::string& g : grown) std::cout << "sparring party kept: sparring/" << g << "\n";
  if (!o.out.empty()) std::cout << "written: " << o.out << "\n";
}

}  // namespace

void AddDesignCommands(CLI::App& app, CliContext& ctx) {
  CLI::App* design = app.add_subcommand(
      "design",
      "The own five's abilities and order that do best against a field (every party file of the "
      "game folder and the sparring parties, or FILE.PFD ..., or --hill), in both roles: found by "
      "races on fresh matches, measured again on fresh matches beside the current party; the "
      "roster is not changed");
  auto o = std::make_shared<DesignCommandOptions>();
  design->add_option("FILE", o->files, "Party files of the game folder to design against");
  design->add_flag("--hill", o->hill, "Design against the hill's teams");
  design->add_flag("--nash", o->nash, "Weigh the field's teams by their Nash mixture");
  design->add_option("--grow", o->grow, "Grow this many sparring parties first, kept in sparring/")
      ->check(CLI::Range(0, 99));
  design->add_option("--lock", o->locks, "Places (1..5) whose warrior keeps its abilities and place");
  design->add_option("-n", o->per_cell,
                     "Matches in every team and role for the final race and the measures "
                     "(default: from the budget)");
  design->add_option("--budget", o->budget, "Matches in all (default 1,000,000)")
      ->check(CLI::Range(std::int64_t{1000}, std::int64_t{10'000'000'000}));
  design->add_option("--threads", o->threads, "Worker threads (default: one per core)");
  design->add_option("--out", o->out,
                     "Write the proposal as a party file of the game folder, the roster unchanged");
  design->add_flag("--json", o->json, "Machine-readable output");
  design->callback([&ctx, o] { Design(ctx, *o); });
}
