// match: a whole arena match from the terminal, at full speed with automatic progress.
#include <CLI/CLI.hpp>
#include <iostream>
#include <memory>

#include "arena/match_series.h"
#include "arena/opponent_list.h"
#include "attachment/attachment.h"
#include "cli/cli_context.h"
#include "fair/fair_match.h"
#include "files/roster_file.h"
#include "state/clock.h"

// Plays one whole match against a party file of the folder and reports on stderr what came of it.
// LoadMatchState builds the state with the roster and the opponent; PlayMatch adds the terminal's
// ports, looks for a fair match, runs the match and turns unwritten files into an error. The
// opponent list must be searched before FindOpponent, whose index LoadOpponent then takes. A
// failed roster load is not an error here, while an unknown opponent is.
torvo::GameState LoadMatchState(CliContext& ctx, const std::string& opponent) {
  ctx.RequireReadableFolder();
  torvo::GameState state = ctx.MakeState();
  torvo::InitGameState(state);
  torvo::LoadRoster(state);
  std::optional<std::string> name = torvo::Utf8ToSjis(opponent);
  torvo::SearchOpponents(state);
  int index = name ? torvo::FindOpponent(state, *name) : -1;
  if (index < 0)
    throw CliError{
        opponent + " is not a party file of the game folder that reads with a good checksum", 1};
  state.party_theme_found = 0;
  torvo::LoadOpponent(state, index);
  return state;
}

namespace {

// The terminal's box, answering the question whether a restored attachment replaces a file of its
// name with replace (no unless --replace) and every other question as the terminal does.
class RestoreAnsweringBox : public torvo::Box {
 public:
  // Keeps a reference, so the terminal box must outlive this one; in PlayMatch it belongs to ctx.
  RestoreAnsweringBox(TerminalBox& terminal, bool replace)
      : terminal_(terminal), replace_(replace) {}
  void Show(std::string_view text, std::string_view caption, torvo::BoxIcon icon) override {
    terminal_.Show(text, caption, icon);
  }
  bool Ask(std::string_view text, std::string_view caption) override {
    if (caption != torvo::kRestoreCaption) return terminal_.Ask(text, caption);
    // The answer is set on a copy, so the terminal's own answer is unchanged for the questions
    // that follow.
    TerminalBox answering = terminal_;
    answering.answer = replace_;
    return answering.Ask(text, caption);
  }

 private:
  TerminalBox& terminal_;
  bool replace_;
};

void PlayMatch(CliContext& ctx, const std::string& opponent, std::optional<int> detail,
               bool replace) {
  // Held before the state is loaded, as the match writes its log, sheet and record into the
  // folder.
  ctx.HoldFolderForWriting();
  torvo::GameState state = LoadMatchState(ctx, opponent);
  torvo::SystemClock clock;
  state.start_seconds = torvo::UptimeSeconds(clock);
  state.arena_speed = 3;  // "大変速い"
  // Replaces the roster's choice only when --detail was given; 0 is a real choice, so the test is
  // on the optional and not on its value.
  if (detail) state.arena_detail = *detail;
  TerminalCommentary commentary;
  torvo::MatchPorts ports;
  ports.commentary = &commentary;
  RestoreAnsweringBox box(ctx.box, replace);
  ports.box = &box;
  // A challenge beside the opponent's file that answers the own pledge makes it a fair match.
  const torvo::FairMatchOffer offer = torvo::LookForFairMatch(state);
  std::optional<torvo::FairProof> proof;
  // Even a fair offer can be refused when it is taken. The proof is then empty, the reason is
  // printed, and the match goes on as an ordinary one, with a null proof passed to RunMatch.
  if (offer.offer == torvo::FairOffer::kFair) {
    torvo::FairStart start = torvo::TakeFairMatch(state, offer);
    proof = std::move(start.proof);
    if (!proof) std::cerr << "not a fair match: " << Utf8(start.refusal) << "\n";
  } else if (offer.offer != torvo::FairOffer::kNone) {
    std::cerr << "not a fair match: " << Utf8(torvo::FairOfferText(offer)) << "\n";
  }
  torvo::MatchOutcome out = torvo::RunMatch(state, ports, clock, proof ? &*proof : nullptr);
  // Puts the commentary out before the closing lines, since stderr is not held back with it and
  // could overtake it on a terminal.
  std::cout.flush();
  if (out.fair)
    std::cerr << "fair match: the seeds come from the own pledge and the challenge "
              << Utf8(offer.challenge_file) << "; neither player chose them\n";
  if (!out.record_name.empty()) std::cerr << "record: records/" << out.record_name << "\n";
  // A match whose files could not be written did not do its work: the exit code says so.
  std::string unwritten;
  // Both failures are gathered into one message, such as "ALL_LOG.TXT and PT_NEWS.TXT could not be
  // written". It is thrown last, so the fair match and record lines are still shown.
  if (!out.log_written) unwritten += "ALL_LOG.TXT";
  if (!out.sheet_written)
    unwritten += std::string(unwritten.empty() ? "" : " and ") + "PT_NEWS.TXT";
  if (!unwritten.empty()) throw CliError{unwritten + " could not be written", 1};
}

}  // namespace

void AddMatchCommands(CLI::App& app, CliContext& ctx) {
  CLI::App* match = app.add_subcommand(
      "match", "Play a whole match against a party file of the game folder, as the arena does");
  auto opponent = std::make_shared<std::string>();
  // An optional inside a shared_ptr: the pointer keeps it alive for the callback, and the optional
  // stays empty without --detail, which leaves the roster's choice in force.
  auto detail = std::make_shared<std::optional<int>>();
  match->add_option("OPPONENT", *opponent, "Party file in the game folder")->required();
  match
      ->add_option("--detail", *detail,
                   "0 none, 1 all, 2 without cries and spell names "
                   "(default: the roster file's arena choice)")
      ->check(CLI::Range(0, 2));
  auto replace = std::make_shared<bool>(false);
  match->add_flag("--replace", *replace,
                  "Let a restored attachment replace a file of its name "
                  "(without it the file is kept and the attachment restored under another name)");
  match->callback(
      [&ctx, opponent, detail, replace] { PlayMatch(ctx, *opponent, *detail, *replace); });
}
