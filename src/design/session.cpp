/*
 * Gathers the opposing teams from the chosen source, then runs a whole design against them.
 * RunDesign weights the field, grows it if asked, and only then hands it to DesignParty. The
 * league, the growing and the search draw in that order on one match budget, and run.played adds
 * up what each is charged. A cancelled stage returns at once with what the run holds so far.
 */
#include "design/session.h"

#include <algorithm>

#include "design/sparring.h"
#include "files/party_file.h"
#include "league/hill.h"

namespace torvo {

FieldRead ReadField(const GameState& state, FieldSource source,
                    const std::vector<std::string>& files) {
  FieldRead read;
  switch (source) {
    case FieldSource::kFiles:
      for (const std::string& file : files) {
        std::shared_ptr<const Party> party = ReadParty(state, file);
        if (!party) {
          read.problem = FieldProblem::kUnreadableFile;
          read.file = file;
          // One unreadable file empties the list, so a caller gets the whole field or none of it,
          // with the file named.
          read.teams.clear();
          return read;
        }
        read.teams.push_back(TeamFromParty(file, std::move(party)));
      }
      break;
    case FieldSource::kHill: {
      Hill hill;
      // Only a damaged hill stops here; with any other outcome the teams read so far decide, and
      // none at all ends as kEmpty.
      if (ReadHill(state.program_dir, hill) == HillRead::kDamaged) {
        read.problem = FieldProblem::kDamagedHill;
        return read;
      }
      for (const LeagueTeam& t : hill.teams)
        if (!t.own) read.teams.push_back(t);
      break;
    }
    case FieldSource::kFolder:
      for (LeagueTeam& t : LeagueTeams(state))
        if (!t.own) read.teams.push_back(std::move(t));
      for (LeagueTeam& t : SparringTeams(state)) read.teams.push_back(std::move(t));
      break;
  }
  if (read.teams.empty()) read.problem = FieldProblem::kEmpty;
  return read;
}

DesignRun RunDesign(const GameState& state, const std::vector<LeagueTeam>& teams,
                    const Build& current, const DesignPlan& plan, RunControl* control,
                    const DesignReport& report) {
  DesignRun run;
  run.field = FieldOfTeams(teams);
  run.field.play_share = std::clamp(plan.play_share, 0.0, 1.0);
  std::int64_t budget = plan.search.budget;
  if (plan.weights == FieldWeights::kGiven) {
    // Teams beyond the end of the given list keep the weight FieldOfTeams gave them; negative
    // weights become 0.
    for (std::size_t t = 0; t < run.field.teams.size() && t < plan.given.size(); ++t)
      run.field.teams[t].weight = std::max(plan.given[t], 0.0);
  } else if (plan.weights == FieldWeights::kNash && teams.size() > 1) {
    // The field's own league, in both roles, gives its Nash mixture: the weights of the teams.
    const int per_pair = plan.search.final_matches > 0 ? static_cast<int>(plan.search.final_matches)
                                                       : kNashMatchesPerPair;
    const LeagueTable table =
        PlayLeague(teams, per_pair, plan.search.threads, plan.search.seed, control);
    // Every ordered pair is played, so 5 teams at 100 matches come to 5 * 4 * 100 = 2000.
    const std::int64_t league_matches =
        static_cast<std::int64_t>(teams.size() * (teams.size() - 1)) * per_pair;
    // This can take the budget below zero, which is why it is clamped at 0 before each later use.
    budget -= league_matches;
    run.played += league_matches;
    if (table.cancelled) {
      run.cancelled = true;
      return run;
    }
    run.nash = SolveNash(TeamScores(table));
    // Without a solution the weights stay as they were. Share t goes to team t, so the field must
    // keep the order of teams.
    if (run.nash.solved)
      for (std::size_t t = 0; t < run.field.teams.size(); ++t)
        run.field.teams[t].weight = run.nash.share[t];
  }
  if (plan.grow > 0) {
    // One part for each team to grow and one for the search: a budget of 1,000,000 with grow 3
    // gives 250,000 each.
    const std::int64_t each = std::max<std::int64_t>(budget, 0) / (plan.grow + 1);
    const std::size_t before = run.field.teams.size();
    run.field = GrowSparring(state, run.field, current, plan.grow, each, plan.search,
                             plan.keep_sparring, control, &run.grown);
    // The charge follows the teams actually added: if only 2 of those 3 join, the search is left
    // with 500,000.
    const auto grown = static_cast<std::int64_t>(run.field.teams.size() - before);
    budget -= each * grown;
    run.played += each * grown;
    if (control && control->cancel.load()) {
      run.cancelled = true;
      return run;
    }
  }
  DesignOptions search = plan.search;
  // Even at 0, DesignParty still plays its final race and paired measure on a field with teams, so
  // run.played can exceed the plan's budget.
  search.budget = std::max<std::int64_t>(budget, 0);
  run.result = DesignParty(run.field, current, search, control, report);
  run.played += run.result.matches;
  run.cancelled = run.result.cancelled;
  return run;
}

}  // namespace torvo
