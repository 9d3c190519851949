// league and hill: every party of the game folder against every other in both roles, and the hill
// that newcomers challenge.
#include <CLI/CLI.hpp>
#include <algorithm>
#include <chrono>
#include <iomanip>
#include <iostream>
#include <memory>
#include <nlohmann/json.hpp>

#include "arena/match_simulation.h"
#include "cli/cli_context.h"
#include "design/nash.h"
#include "design/sparring.h"
#include "files/game_path.h"
#include "files/party_file.h"
#include "files/roster_file.h"
#include "files/whole_write.h"
#include "league/hill.h"
#include "league/league.h"
#include "league/league_export.h"

namespace {

// Plays the league of the folder's parties and keeps its hill, printing either as text or as one
// JSON object. League gathers the teams, plays them into a LeagueTable, writes the exports asked
// for and prints the standings. Challenge loads the hill, plays one newcomer against it, writes it
// back and prints it, while ShowHill only loads and prints. The hill is turned into a LeagueTable
// too, so StandingsJson, RankColumn and the legend serve both. Results go to stdout and progress
// lines to stderr, which keeps the JSON output parseable.
struct LeagueOptions {
  int matches = torvo::kLeagueDefaultMatches;
  int threads = 0;
  bool json = false;
  bool nash = false;
  bool sparring = false;
  std::string csv, html;
};

// The result of LoadRoster is not looked at, so a folder without a roster does not end the command
// here. The folder is not held for writing either; Challenge does that itself before calling this.
torvo::GameState OwnState(CliContext& ctx) {
  ctx.RequireReadableFolder();
  torvo::GameState state = ctx.MakeState();
  torvo::InitGameState(state);
  torvo::LoadRoster(state);
  return state;
}

// Rows follow the order of table.standings, and st.team is the index of the row's team in
// table.teams. A team with no matches in a role gets a rate of 0.0 there instead of a division by
// zero, so a reader cannot tell that from a team that lost them all.
nlohmann::json StandingsJson(const torvo::LeagueTable& table) {
  nlohmann::json rows = nlohmann::json::array();
  for (const torvo::TeamStanding& st : table.standings) {
    const torvo::LeagueTeam& team = table.teams[static_cast<std::size_t>(st.team)];
    const auto ci = st.interval();
    rows.push_back(
        {{"rank", st.rank},
         {"team", Utf8(team.party->name)},
         {"own", team.own},
         {"file", Utf8(team.file_name)},
         {"wins", st.wins},
         {"losses", st.losses},
         {"win_rate", st.win_rate()},
         {"win_rate_95", {ci[0], ci[1]}},
         {"win_rate_playing", st.matches_playing ? static_cast<double>(st.wins_playing) /
                                                       static_cast<double>(st.matches_playing)
                                                 : 0.0},
         {"win_rate_as_file", st.matches_as_file ? static_cast<double>(st.wins_as_file) /
                                                       static_cast<double>(st.matches_as_file)
                                                 : 0.0},
         {"strength", st.strength},
         {"strength_95", {st.strength_interval[0], st.strength_interval[1]}},
         {"irregular", IrregularJson(team.irregular)}});
  }
  // pairs[a][b] counts the matches in which a plays and b is the file, so two teams that met in
  // both roles give two entries. Team names need not differ, which is why each entry carries the
  // file names as well. Pairs without a match are left out.
  nlohmann::json pairs = nlohmann::json::array();
  for (std::size_t a = 0; a < table.teams.size(); ++a)
    for (std::size_t b = 0; b < table.teams.size(); ++b)
      if (a != b && table.pairs[a][b].matches > 0)
        pairs.push_back({{"playing", Utf8(table.teams[a].party->name)},
                         {"playing_file", Utf8(table.teams[a].file_name)},
                         {"file", Utf8(table.teams[b].party->name)},
                         {"file_file", Utf8(table.teams[b].file_name)},
                         {"matches", table.pairs[a][b].matches},
                         {"wins", table.pairs[a][b].wins}});
  return {
      {"matches_per_pair", table.matches_per_pair},
      {"cancelled", table.cancelled},
      {"role_advantage", table.role_advantage},
      {"role_advantage_95", {table.role_advantage_interval[0], table.role_advantage_interval[1]}},
      {"standings", rows},
      {"pairs", pairs}};
}

// Under a table whose teams carry the mark: what it means, and each such team's warriors.
void PrintIrregularLegend(const torvo::LeagueTable& table) {
  if (!torvo::AnyIrregular(table)) return;
  std::cout << Utf8(torvo::IrregularLegend()) << "\n";
  for (const torvo::TeamStanding& st : table.standings) {
    const torvo::LeagueTeam& team = table.teams[static_cast<std::size_t>(st.team)];
    if (!team.irregular.empty()) std::cout << "  " << Utf8(torvo::IrregularTeamLine(team)) << "\n";
  }
}

// The rank column: the number right-aligned in three places and the "=" of a shared rank after it.
std::string RankColumn(const torvo::LeagueTable& table, const torvo::TeamStanding& st) {
  // A rank without "=" gets a space in its place, so the digits line up: "1" becomes "1 " and is
  // padded to "  1 ", while "12=" becomes " 12=". The text must not be empty, as back() is called
  // on it. One longer than four characters is kept whole and shifts its row.
  std::string rank = torvo::LeagueRankText(table, st);
  if (rank.back() != '=') rank += ' ';
  return std::string(rank.size() < 4 ? 4 - rank.size() : 0, ' ') + rank;
}

// std::fixed and the precision stay set on std::cout after each use, so each row sets one decimal
// for the percentages and then two for the strength. Rates are fractions and are printed times
// 100: 0.625 comes out as 62.5%.
void PrintStandings(const torvo::LeagueTable& table) {
  std::cout << std::fixed;
  for (const torvo::TeamStanding& st : table.standings) {
    const torvo::LeagueTeam& team = table.teams[static_cast<std::size_t>(st.team)];
    const auto ci = st.interval();
    std::cout << RankColumn(table, st) << " " << Utf8(torvo::LeagueTeamLabel(team)) << "  "
              << st.wins << "-" << st.losses << "  " << std::setprecision(1) << 100 * st.win_rate()
              << "% (" << 100 * ci[0] << "-" << 100 * ci[1] << "%)  strength "
              << std::setprecision(2) << st.strength << " (" << st.strength_interval[0] << " to "
              << st.strength_interval[1] << ")\n";
  }
  std::cout << "advantage of the side that plays: " << std::setprecision(2) << table.role_advantage
            << " log-odds\n";
  PrintIrregularLegend(table);
}

// The path must already be resolved; a failed write ends the command with exit code 1.
void WriteExport(const std::string& path, const std::string& bytes) {
  if (!torvo::WriteFileWhole(path, bytes)) throw CliError{path + " could not be written", 1};
}

// The order matters for what is left after a failure: the exports are written once the league is
// played, then the mixture is solved, and the standings are printed last. A Nash mixture that
// cannot be solved therefore leaves the CSV and HTML files in place but prints no standings.
void League(CliContext& ctx, const LeagueOptions& o) {
  torvo::GameState state = OwnState(ctx);
  const std::uint32_t base = torvo::RunBaseSeed(state.seeds, ctx.seed);
  const int threads = torvo::WorkerThreads(o.threads);
  std::vector<torvo::LeagueTeam> teams = torvo::LeagueTeams(state);
  // The temporary list lives until the loop ends, so its teams can be moved out one by one.
  if (o.sparring)
    for (torvo::LeagueTeam& t : torvo::SparringTeams(state)) teams.push_back(std::move(t));
  // A league needs at least one pair, so a single team is refused as well as none.
  if (teams.size() < 2) throw CliError{"no party file of the game folder reads: no league", 1};
  // The steady clock keeps the measured time right when the system's clock is set during a long
  // league.
  const auto start = std::chrono::steady_clock::now();
  const torvo::LeagueTable table = torvo::PlayLeague(std::move(teams), o.matches, threads, base);
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  // Each ordered pair is played o.matches times, since both roles count: 5 teams at 200 matches
  // give 5 * 4 * 200 = 4000. The casts make the product 64 bits wide, as a large -n could overflow
  // an int. The count comes from table.teams because teams has been moved from.
  const std::int64_t played = static_cast<std::int64_t>(table.teams.size()) *
                              static_cast<std::int64_t>(table.teams.size() - 1) * o.matches;
  std::cerr << "played " << played << " matches of " << table.teams.size() << " teams in "
            << std::fixed << std::setprecision(3) << seconds << " s on " << threads
            << " thread(s)\n";
  if (!o.csv.empty()) WriteExport(ctx.ResolveFile(o.csv), torvo::LeagueCsv(table));
  if (!o.html.empty()) WriteExport(ctx.ResolveFile(o.html), torvo::LeagueHtml(table, "リーグ戦"));
  // Built even for text output, where only the Nash part below adds to it and nothing prints it.
  nlohmann::json json = StandingsJson(table);
  if (o.nash) {
    // The field's equilibrium: each team's share of the Nash mixture, what it scores against the
    // mixture, and its worst match-up.
    const torvo::ScoreMatrix score = torvo::TeamScores(table);
    const torvo::NashMixture nash = torvo::SolveNash(score);
    if (!nash.solved) throw CliError{"the Nash mixture could not be solved", 1};
    nlohmann::json shares = nlohmann::json::array();
    for (std::size_t t = 0; t < table.teams.size(); ++t) {
      // An index into table.teams, as score and nash.share run in the same order as the teams.
      const std::size_t worst = torvo::WorstMatchUp(score, t);
      shares.push_back({{"team", Utf8(table.teams[t].party->name)},
                        {"file", Utf8(table.teams[t].file_name)},
                        {"own", table.teams[t].own},
                        {"share", nash.share[t]},
                        {"against_mixture", torvo::ScoreAgainst(score, t, nash.share)},
                        {"worst", Utf8(table.teams[worst].party->name)},
                        {"worst_file", Utf8(table.teams[worst].file_name)},
                        {"worst_score", score[t][worst]}});
    }
    json["nash"] = {{"value", nash.value}, {"teams", shares}};
    // In text form the mixture comes before the standings. With --json nothing may be printed
    // here, or stdout would hold more than the one object.
    if (!o.json) {
      std::cout << std::fixed << "Nash mixture of the field (value " << std::setprecision(3)
                << nash.value << "):\n";
      for (std::size_t t = 0; t < table.teams.size(); ++t) {
        const std::size_t worst = torvo::WorstMatchUp(score, t);
        std::cout << "  " << std::setw(5) << std::setprecision(1) << 100 * nash.share[t] << "%  "
                  << Utf8(torvo::LeagueTeamLabel(table.teams[t])) << "  against the mixture "
                  << 100 * torvo::ScoreAgainst(score, t, nash.share) << "%, worst against "
                  << Utf8(torvo::LeagueTeamLabel(table.teams[worst])) << " ("
                  << 100 * score[t][worst] << "%)\n";
      }
    }
  }
  if (o.json)
    std::cout << json.dump(2) << "\n";
  else
    PrintStandings(table);
}

// One set of options serves both hill and hill challenge; matches and size count only when the
// challenge starts a new hill.
struct HillOptions {
  std::string challenger;  // a party file; empty: the own party
  int matches = torvo::kLeagueDefaultMatches;
  int size = torvo::kHillDefaultSize;
  int threads = 0;
  bool json = false;
  bool again = false;  // challenge with a team already on the hill, unchanged
};

// Only a damaged file is an error. After any other result the hill is returned as ReadHill left
// it, and Challenge tells a new one by its having no teams and no challenges.
torvo::Hill LoadHill(const torvo::GameState& state) {
  torvo::Hill hill;
  if (torvo::ReadHill(state.program_dir, hill) == torvo::HillRead::kDamaged)
    throw CliError{std::string(torvo::kHillFileName) +
                       " is damaged; it is kept as it is (remove it to start a new hill)",
                   1};
  return hill;
}

// hill.ages is indexed by team, in the order of the table's teams, and not by rank, so each age is
// looked up through st.team.
void PrintHill(const torvo::Hill& hill, bool json) {
  const torvo::LeagueTable table = torvo::HillTable(hill);
  if (json) {
    nlohmann::json out = StandingsJson(table);
    nlohmann::json ages = nlohmann::json::array();
    // The ages are listed in the order of the standings: ages[0] in the JSON belongs to
    // standings[0], not to hill.teams[0].
    for (const torvo::TeamStanding& st : table.standings)
      ages.push_back(hill.ages[static_cast<std::size_t>(st.team)]);
    out["ages"] = ages;
    out["size_limit"] = hill.size_limit;
    out["challenges"] = hill.challenges;
    std::cout << out.dump(2) << "\n";
    return;
  }
  std::cout << "hill of at most " << hill.size_limit << " teams, " << hill.challenges
            << " challenges, " << hill.matches_per_pair << " matches a role and pair\n";
  for (const torvo::TeamStanding& st : table.standings) {
    const torvo::LeagueTeam& team = table.teams[static_cast<std::size_t>(st.team)];
    std::cout << RankColumn(table, st) << " " << Utf8(torvo::LeagueTeamLabel(team)) << "  age "
              << hill.ages[static_cast<std::size_t>(st.team)] << "  " << std::fixed
              << std::setprecision(1) << 100 * st.win_rate() << "%\n";
  }
  if (hill.teams.empty()) std::cout << "the hill is empty\n";
  PrintIrregularLegend(table);
}

void ShowHill(CliContext& ctx, const HillOptions& o) {
  torvo::GameState state = OwnState(ctx);
  PrintHill(LoadHill(state), o.json);
}

// The folder is held before the hill is read and stays in use until it is written, so that
// reading, challenging and writing form one step against other holders. Every check that can
// refuse the newcomer comes before ChallengeHill, so a refused challenge leaves the file as it
// was.
void Challenge(CliContext& ctx, const HillOptions& o) {
  ctx.HoldFolderForWriting();
  torvo::GameState state = OwnState(ctx);
  torvo::Hill hill = LoadHill(state);
  // Size and matches are fixed by the first challenge. On a hill that has teams or past
  // challenges, --size and -n have no effect, since its earlier results were played under its own
  // settings.
  if (hill.teams.empty() && hill.challenges == 0) {
    hill.size_limit = o.size;
    hill.matches_per_pair = o.matches;
  }
  torvo::LeagueTeam newcomer;
  if (o.challenger.empty()) {
    newcomer = torvo::OwnTeam(state);
  } else {
    // A name that CP932 cannot hold gives no value, the party stays null, and the user gets the
    // same message as for a file that does not read. Past that check name is known to be set, so
    // it can be dereferenced.
    std::optional<std::string> name = torvo::Utf8ToSjis(o.challenger);
    std::shared_ptr<const torvo::Party> party;
    if (name) party = torvo::ReadParty(state, *name);
    if (!party)
      throw CliError{o.challenger + " is not a party file of the game folder that reads", 1};
    newcomer = torvo::TeamFromParty(*name, std::move(party));
  }
  // Taken now because newcomer is moved into ChallengeHill below, while the label is still needed
  // after it.
  const std::string shown = Utf8(torvo::LeagueTeamLabel(newcomer));
  // kept is the team's index on the hill, 0 included, and negative when it is not there unchanged;
  // hence the test for >= 0.
  if (const int kept = torvo::UnchangedOnHill(hill, newcomer); kept >= 0 && !o.again)
    throw CliError{shown + " is on the hill unchanged (age " +
                       std::to_string(hill.ages[static_cast<std::size_t>(kept)]) +
                       "); challenging again starts its age at 0: add --again to do so",
                   1};
  const std::uint32_t base = torvo::RunBaseSeed(state.seeds, ctx.seed);
  const torvo::ChallengeOutcome out =
      torvo::ChallengeHill(hill, std::move(newcomer), torvo::WorkerThreads(o.threads), base);
  // Written whether or not the newcomer entered. The outcome is reported only after the write has
  // succeeded, so a failed write never announces an entry.
  if (!torvo::WriteHill(state.program_dir, hill))
    throw CliError{std::string(torvo::kHillFileName) + " could not be written", 1};
  std::cerr << shown << (out.entered ? " entered the hill" : " did not enter the hill");
  if (!out.pushed_off.empty()) std::cerr << "; pushed off: " << Utf8(out.pushed_off);
  std::cerr << "\n";
  PrintHill(hill, o.json);
}

}  // namespace

void AddLeagueCommands(CLI::App& app, CliContext& ctx) {
  CLI::App* league = app.add_subcommand(
      "league",
      "Every party file of the game folder and the own party against each other, "
      "each pair in both roles");
  // The options are held by shared_ptr because parsing fills them, and the callback reads them,
  // after this function has returned.
  auto o = std::make_shared<LeagueOptions>();
  league->add_option("-n", o->matches, "Matches per pair and role (default 200)")
      ->check(CLI::Range(1, 1000000));
  // The range applies only to a value that is given; without the option threads stays 0, which is
  // passed to WorkerThreads as the mark for the default.
  league->add_option("--threads", o->threads, "Threads (default: one per core)")
      ->check(CLI::Range(1, 256));
  league->add_flag("--json", o->json, "Results as one JSON object");
  league->add_flag("--nash", o->nash,
                   "Also the field's Nash mixture: each team's share, what it scores against the "
                   "mixture and its worst match-up");
  league->add_flag("--sparring", o->sparring,
                   "Also the sparring parties the design assistant kept in sparring/");
  league->add_option("--csv", o->csv, "Also write the standings as a CSV file (CP932)");
  league->add_option("--html", o->html, "Also write the standings as an HTML page");
  league->callback([&ctx, o] { League(ctx, *o); });

  CLI::App* hill = app.add_subcommand("hill", "The hill of the game folder (HILL.DAT)");
  auto h = std::make_shared<HillOptions>();
  hill->add_flag("--json", h->json, "As one JSON object");
  // CLI11 also runs the callback of a parent command when its subcommand was given. Without this
  // test, hill challenge would print the hill a second time.
  hill->callback([&ctx, h, hill] {
    if (hill->get_subcommands().empty()) ShowHill(ctx, *h);
  });
  CLI::App* challenge = hill->add_subcommand(
      "challenge",
      "A party file of the game folder (or, without one, the own party) challenges "
      "the hill; the hill is written whole");
  challenge->add_option("FILE", h->challenger, "Party file in the game folder");
  challenge->add_option("-n", h->matches, "Matches per pair and role of a new hill (default 200)")
      ->check(CLI::Range(1, 100000));
  challenge->add_option("--size", h->size, "Teams a new hill holds (default 10)")
      ->check(CLI::Range(1, torvo::kHillMaxSize));
  challenge->add_option("--threads", h->threads, "Threads (default: one per core)")
      ->check(CLI::Range(1, 256));
  challenge->add_flag(
      "--again", h->again,
      "Challenge even when the team is on the hill unchanged (its age starts at 0)");
  // Both commands set the same field, so --json works before the word challenge as well as after
  // it.
  challenge->add_flag("--json", h->json, "As one JSON object");
  challenge->callback([&ctx, h] { Challenge(ctx, *h); });
}
