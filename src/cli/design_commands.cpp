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
#include "design/session.h"
#include "design/sparring.h"
#include "files/game_path.h"
#include "files/party_file.h"
#include "files/roster_file.h"
#include "files/whole_write.h"
#include "league/hill.h"
#include "league/league.h"

namespace {

// Zero and empty values mean "not given": per_cell 0 leaves the match count to the budget, threads
// 0 asks for one per core, grow 0 grows no party, and an empty out writes no file.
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
std::vector<torvo::LeagueTeam> FieldTeams(const torvo::GameState& state,
                                          const DesignCommandOptions& o) {
  // Names are converted before anything is read, and the first one without a CP932 form ends the
  // command, so a field is never built from only part of the files asked for.
  std::vector<std::string> files;
  for (const std::string& file : o.files) {
    const std::optional<std::string> name = torvo::Utf8ToSjis(file);
    if (!name) throw CliError{file + " is not a party file of the game folder that reads", 1};
    files.push_back(*name);
  }
  const torvo::FieldRead read = torvo::ReadField(
      state,
      !files.empty() ? torvo::FieldSource::kFiles
                     : (o.hill ? torvo::FieldSource::kHill : torvo::FieldSource::kFolder),
      files);
  // Each problem ends in a CliError with exit code 1, so the return below is reached only when the
  // field was read without one.
  switch (read.problem) {
    case torvo::FieldProblem::kNone:
      break;
    case torvo::FieldProblem::kUnreadableFile:
      throw CliError{Utf8(read.file) + " is not a party file of the game folder that reads", 1};
    case torvo::FieldProblem::kDamagedHill:
      throw CliError{std::string(torvo::kHillFileName) + " is damaged", 1};
    case torvo::FieldProblem::kEmpty:
      throw CliError{"no party to design against: the field is empty", 1};
  }
  return read.teams;
}

// Rates stay fractions in JSON, such as 0.628, with the lower bound first in the interval. Only
// the text output multiplies by 100.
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

// Everything that can be refused early (folder, lock, field, places) is tested before the long
// search starts. The party file is written before any result is printed, so a failed write ends
// with an error and no proposal on stdout.
void Design(CliContext& ctx, const DesignCommandOptions& o) {
  ctx.RequireReadableFolder();
  // Only --grow and --out write to the game folder. A plain search just reads it and can therefore
  // run while the game holds the folder.
  if (o.grow > 0 || !o.out.empty()) ctx.HoldFolderForWriting();
  torvo::GameState state = ctx.MakeState();
  torvo::InitGameState(state);
  torvo::LoadRoster(state);
  const std::vector<torvo::LeagueTeam> teams = FieldTeams(state, o);

  torvo::DesignPlan plan;
  plan.search.threads = torvo::WorkerThreads(o.threads);
  plan.search.seed = torvo::RunBaseSeed(state.seeds, ctx.seed);
  plan.search.final_matches = o.per_cell;
  plan.search.budget = o.budget;
  plan.weights = o.nash ? torvo::FieldWeights::kNash : torvo::FieldWeights::kEqual;
  plan.grow = o.grow;
  // The roster's line-up serves as the build that carries the locks into the search, so the places
  // must be marked before RunDesign gets it.
  torvo::Build current = torvo::BuildOfLineup(state);
  for (int place : o.locks) {
    // The option itself has no range check, so this test is what keeps the index inside the array.
    // --lock 3 sets locked[2], and naming a place twice merely sets the same flag again.
    if (place < 1 || place > torvo::kPartySize) throw CliError{"--lock takes places 1..5", 1};
    current.locked[static_cast<std::size_t>(place - 1)] = true;
  }
  const torvo::DesignRun run = torvo::RunDesign(state, teams, current, plan);
  // With a single team there is nothing to weigh, so an unsolved mixture is a failure only from
  // two teams up.
  if (o.nash && teams.size() > 1 && !run.nash.solved)
    throw CliError{"the field's Nash mixture could not be solved", 1};
  // Null stands for "no mixture" and is tested again before the JSON is printed. The shares are
  // matched to teams by index, so teams must keep the order in which RunDesign received it.
  nlohmann::json mixture = nullptr;
  if (run.nash.solved) {
    mixture = nlohmann::json::array();
    for (std::size_t t = 0; t < teams.size(); ++t)
      mixture.push_back({{"file", Utf8(teams[t].file_name)},
                         {"team", Utf8(teams[t].party->name)},
                         {"share", run.nash.share[t]}});
  }
  // These are references into run, which has to stay alive and unchanged until the output is done.
  const torvo::DesignResult& r = run.result;
  const torvo::DesignField& field = run.field;
  const std::vector<std::string>& grown = run.grown;
  const std::int64_t played = run.played;

  if (!o.out.empty()) {
    // The name can fail in two ways, by having no CP932 form or by being refused by GamePath, and
    // both leave path empty. A set path therefore also proves that name is set, which the write
    // below relies on.
    const std::optional<std::string> name = torvo::Utf8ToSjis(o.out);
    std::optional<std::string> path;
    if (name) path = torvo::GamePath(state.program_dir, *name);
    if (!path) throw CliError{o.out + " is not a file name the game folder can take", 1};
    // As "party write" writes the own party: its name, the proposal's five, a fresh seed.
    torvo::Party party = torvo::OwnParty(state);
    party.warriors = r.proposal.warriors;
    torvo::GameRandom random;
    random.Seed(state.seeds);
    // The party's seed fields take 16 bits, so only the low half of each generator word is kept:
    // 0x12345678 would give 0x5678.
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
    // "nash" and "sparring" appear only when there is something to report, so a reader of the JSON
    // must allow for their absence.
    if (!mixture.is_null()) out["nash"] = mixture;
    if (!grown.empty()) out["sparring"] = grown;
    std::cout << out.dump(2) << "\n";
    return;
  }
  // Both settings stay on std::cout for the rest of the function, and the improvement line relies
  // on them for its single decimal.
  std::cout << std::fixed << std::setprecision(1);
  std::cout << "proposal against " << field.teams.size() << " teams (" << played << " matches):\n";
  for (int p = 0; p < torvo::kPartySize; ++p) {
    const torvo::WarriorSlot& w = r.proposal.warriors[static_cast<std::size_t>(p)];
    std::cout << "  " << Utf8(torvo::PositionName(p)) << " " << Utf8(w.name) << "  ";
    for (int j = 0; j < torvo::AbilitySet::kAbilities; ++j)
      std::cout << (j ? " " : "") << w.ability[j];
    std::cout << "  " << Utf8(torvo::ClassName(w.ability.class_code)) << "\n";
  }
  // Formatting in a stream of its own yields a finished string and leaves std::cout's settings
  // alone. A rate of 0.628 with the interval 0.601 to 0.655 becomes "62.8% (60.1-65.5%)". The
  // parameter r hides the result r inside the lambda.
  auto rate = [](double r, const std::array<double, 2>& ci) {
    std::ostringstream s;
    s << std::fixed << std::setprecision(1) << 100 * r << "% (" << 100 * ci[0] << "-" << 100 * ci[1]
      << "%)";
    return s.str();
  };
  // The sign is shown for the improvement and its bounds alone, so 0.034 prints as "+3.4 points".
  // Without noshowpos, later numbers on std::cout would carry a plus too.
  std::cout << "claimed    " << rate(r.claimed, r.claimed_interval) << "\n"
            << "rechecked  " << rate(r.rechecked, r.rechecked_interval) << "\n"
            << "current    " << rate(r.current, r.current_interval) << "\n"
            << "improvement " << std::showpos << 100 * r.improvement.mean << " points ("
            << 100 * r.improvement.interval[0] << " to " << 100 * r.improvement.interval[1] << ")\n"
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
  // The options write straight into this one struct, and the callback's copy of the pointer keeps
  // it alive until the command runs. ctx is captured by reference and must outlive the parsing.
  auto o = std::make_shared<DesignCommandOptions>();
  design->add_option("FILE", o->files, "Party files of the game folder to design against");
  design->add_flag("--hill", o->hill, "Design against the hill's teams");
  design->add_flag("--nash", o->nash, "Weigh the field's teams by their Nash mixture");
  design->add_option("--grow", o->grow, "Grow this many sparring parties first, kept in sparring/")
      ->check(CLI::Range(0, 99));
  design->add_option("--lock", o->locks,
                     "Places (1..5) whose warrior keeps its abilities and place");
  design->add_option("-n", o->per_cell,
                     "Matches in every team and role for the final race and the measures "
                     "(default: from the budget)");
  // The bounds are spelled as 64-bit values to match budget's type, since the upper one, ten
  // thousand million, does not fit a 32-bit int.
  design->add_option("--budget", o->budget, "Matches in all (default 1,000,000)")
      ->check(CLI::Range(std::int64_t{1000}, std::int64_t{10'000'000'000}));
  design->add_option("--threads", o->threads, "Worker threads (default: one per core)");
  design->add_option("--out", o->out,
                     "Write the proposal as a party file of the game folder, the roster unchanged");
  design->add_flag("--json", o->json, "Machine-readable output");
  design->callback([&ctx, o] { Design(ctx, *o); });
}
