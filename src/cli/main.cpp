// torvo-cli: the game's file formats and engine from a terminal.
#include <CLI/CLI.hpp>
#include <iostream>

#include "cli/cli_context.h"

// Sets up the global options, lets each group add its subcommands, and parses the command line.
// The commands hold ctx by reference and run inside app.parse, so ctx must outlive the parse. By
// the time a command runs, --dir, --game and --seed have been stored in it.
int main(int argc, char** argv) {
  CliContext ctx;
  CLI::App app{
      "Torvo! from the terminal: roster, party files, attachments, matches, practice bouts, sheets "
      "and music"};
  app.set_version_flag("--version", std::string("torvo-cli ") + TORVO_VERSION);
  auto* dir = app.add_option("--dir", ctx.dir, "Game folder (default: the current folder)");
  app.add_flag("--game", ctx.game,
               "Use the game's own folder: the installed game's folder when it can be written, "
               "else $XDG_DATA_HOME/torvo (~/.local/share/torvo)")
      ->excludes(dir);
  app.add_option("--seed", ctx.seed, "Make every fresh seed reproducible");
  app.require_subcommand(1);
  AddRosterCommands(app, ctx);
  AddPartyCommands(app, ctx);
  AddCsvCommands(app, ctx);
  AddMusicCommands(app, ctx);
  AddMatchCommands(app, ctx);
  AddCheckCommands(app, ctx);
  AddAttachCommands(app, ctx);
  AddSimulateCommands(app, ctx);
  AddPracticeCommands(app, ctx);
  AddStrategyCommands(app, ctx);
  AddOddsCommands(app, ctx);
  AddRecordCommands(app, ctx);
  AddLeagueCommands(app, ctx);
  AddReceiveCommands(app, ctx);
  AddBenchCommands(app, ctx);
  AddDesignCommands(app, ctx);
  AddMailCommands(app, ctx);
  AddFairCommands(app, ctx);
  try {
    // A command's CliError comes out of this call and sets the exit code. ParseError also covers
    // --help and --version, for which app.exit prints the text and returns 0.
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    return app.exit(e);
  } catch (const CliError& e) {
    std::cerr << "torvo-cli: " << e.message << "\n";
    return e.exit_code;
  }
  return 0;
}
