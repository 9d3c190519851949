// fair pledge, fair challenge: the files of a fair match written into the game folder, as the
// party screen's "決定" writes them beside the party file.
#include <CLI/CLI.hpp>
#include <iostream>
#include <memory>
#include <nlohmann/json.hpp>

#include "cli/cli_context.h"
#include "fair/fair_blocks.h"
#include "fair/fair_book.h"
#include "fair/fair_files.h"
#include "files/game_path.h"
#include "files/roster_file.h"

namespace {

// Each command takes one path: FairState holds the folder for writing and loads the roster, a
// torvo writer makes the files, and Report prints their names or throws. Without a pledge
// argument, the challenge command answers the pledges held. With one, it reads and decodes that
// file before FairState runs, so a bad pledge ends the command before the folder is held.
torvo::GameState FairState(CliContext& ctx) {
  ctx.RequireReadableFolder();
  ctx.HoldFolderForWriting();
  torvo::GameState state = ctx.MakeState();
  torvo::InitGameState(state);
  if (torvo::LoadRoster(state) < 0)
    throw CliError{"no roster file FDATA.DAT in " + ctx.FolderWithSlash()};
  return state;
}

// The names go out before w.ok is looked at, so files written ahead of a refusal are still listed;
// the refusal then ends the command with exit code 1. challenged must be at least as long as
// challenge_files, as both are read at the same index.
void Report(const torvo::FairWriting& w) {
  if (!w.pledge_file.empty()) std::cout << "pledge: " << Utf8(w.pledge_file) << "\n";
  for (std::size_t i = 0; i < w.challenge_files.size(); ++i)
    std::cout << "challenge: " << Utf8(w.challenge_files[i]) << " (to " << Utf8(w.challenged[i])
              << ")\n";
  if (!w.ok) throw CliError{Utf8(w.refusal), 1};
}

void PledgeCommand(CliContext& ctx) { Report(torvo::WritePledgeFile(FairState(ctx))); }

void ChallengeCommand(CliContext& ctx, const std::string& pledge_arg) {
  if (pledge_arg.empty()) {
    Report(torvo::WriteHeldChallenges(FairState(ctx)));
    return;
  }
  const std::string path = ctx.ResolveFile(pledge_arg);
  // The limit is one byte over kMaxFairFileBytes, so a file of exactly that size stays below it.
  const std::optional<torvo::FileBytes> read =
      torvo::ReadRegularFile(path, torvo::kMaxFairFileBytes + 1);
  if (!read) throw CliError{pledge_arg + ": cannot be read", 2};
  const torvo::PledgeReading reading = torvo::ReadPledgeBlock(read->bytes);
  if (!reading.pledge)
    throw CliError{pledge_arg + ": " + Utf8(torvo::BlockFaultText(reading.fault)), 1};
  Report(torvo::WriteChallengeFile(FairState(ctx), *reading.pledge));
}

}  // namespace

void AddFairCommands(CLI::App& app, CliContext& ctx) {
  CLI::App* fair = app.add_subcommand(
      "fair", "Fair matches: seeds that neither player can choose, proven without a server");
  fair->require_subcommand(1);
  CLI::App* pledge = fair->add_subcommand(
      "pledge",
      "Pledge a fresh secret and the own party file: writes STEM.PLG beside the party file "
      "STEM.PFD, to send with it (the secret stays in FAIR.DAT)");
  pledge->callback([&ctx] { PledgeCommand(ctx); });
  CLI::App* challenge = fair->add_subcommand(
      "challenge",
      "Answer an opponent's pledge (a .PLG file, or any text holding one, such as a saved mail) "
      "with a fresh challenge from the own party file: writes STEM_PLEDGE.CHL (PLEDGE the pledge's "
      "first eight hex digits), to send with "
      "the party file; without PLEDGE_FILE, a challenge to every pledge held that has had no "
      "result (the next pledges results brought)");
  // The callback runs after this function has returned, so it shares ownership of the string that
  // the option fills; the string stays empty when no PLEDGE_FILE is given.
  auto file = std::make_shared<std::string>();
  challenge->add_option("PLEDGE_FILE", *file,
                        "The opponent's pledge, in the game folder or a path");
  challenge->callback([&ctx, file] { ChallengeCommand(ctx, *file); });
}
