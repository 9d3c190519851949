// practice: one practice bout of the training ground from the terminal.
#include <CLI/CLI.hpp>
#include <iostream>
#include <memory>

#include "cli/cli_context.h"
#include "files/roster_file.h"
#include "training/training_ground.h"

namespace {

struct PracticeOptions {
  // Empty means the option was not given; 0 cannot serve for that, being a valid index and a valid
  // detail level.
  std::optional<int> trainee, coach, detail;
};

// Sets up the bout in a fixed order: the stored choices, the options over them, the check of the
// pair, and only then the preparation.
void PlayPractice(CliContext& ctx, const PracticeOptions& options) {
  ctx.RequireReadableFolder();
  torvo::GameState state = ctx.MakeState();
  torvo::InitGameState(state);
  torvo::LoadRoster(state);
  // The training ground as built at start-up, then the choices a player would make on it.
  torvo::StartTraining(state);
  if (options.coach) state.coach_index = *options.coach;
  // With only --coach given, the trainee is the lowest index that is not the coach: coach 0 gets
  // 1, coach 4 gets 0. With neither option the pair from StartTraining stays.
  if (options.trainee)
    state.trainee_index = *options.trainee;
  else if (options.coach)
    state.trainee_index = state.coach_index == 0 ? 1 : 0;
  // Also catches a lone --trainee that names the coach already stored in the roster file.
  if (state.trainee_index == state.coach_index)
    throw CliError{
        "warrior " + std::to_string(state.coach_index) + " is the coach and cannot be the trainee",
        1};
  torvo::PrepareTraining(state);
  // Set after StartTraining and PrepareTraining, so the given level holds whatever those two leave
  // in the field.
  if (options.detail) state.training_detail = *options.detail;

  TerminalCommentary commentary;
  torvo::PracticePorts ports;
  ports.commentary = &commentary;
  ports.box = &ctx.box;
  torvo::PracticeOutcome out = torvo::RunPracticeBout(state, ports);
  // Puts out the buffered commentary before an error message can reach the terminal.
  std::cout.flush();
  if (!out.log_written) throw CliError{"MOGI_LOG.TXT could not be written", 1};
}

}  // namespace

void AddPracticeCommands(CLI::App& app, CliContext& ctx) {
  CLI::App* practice = app.add_subcommand(
      "practice",
      "Play one practice bout of a roster warrior against the coach, as the training ground does; "
      "writes MOGI_LOG.TXT");
  // Outlives this function through the callback's copy of the pointer, since the options are
  // filled in only during parsing.
  auto options = std::make_shared<PracticeOptions>();
  practice
      ->add_option("--trainee", options->trainee,
                   "Roster index 0-9 of the trainee (default: 1 when the coach is 0, else 0)")
      ->check(CLI::Range(0, torvo::kRosterSlots - 1));
  practice
      ->add_option("--coach", options->coach,
                   "Roster index 0-9 of the coach (default: the roster file's coach)")
      ->check(CLI::Range(0, torvo::kRosterSlots - 1));
  practice
      ->add_option("--detail", options->detail,
                   "0 none, 1 all, 2 without cries and spell names "
                   "(default: the roster file's training choice)")
      ->check(CLI::Range(0, 2));
  practice->callback([&ctx, options] { PlayPractice(ctx, *options); });
}
