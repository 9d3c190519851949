// receive: files from other players taken into the game folder, as a drop on the hub takes them.
#include <CLI/CLI.hpp>
#include <memory>
#include <vector>

#include "cli/cli_context.h"
#include "files/roster_file.h"
#include "inbox/received_files.h"

namespace {

void ReceiveCommand(CliContext& ctx, const std::vector<std::string>& files, bool replace) {
  ctx.RequireReadableFolder();
  // The hold on the folder is taken before the roster is read and before a file is received, so
  // the writing below happens under it.
  ctx.HoldFolderForWriting();
  torvo::GameState state = ctx.MakeState();
  torvo::InitGameState(state);
  // The own party file's name, which a received file may not take, is the roster's.
  torvo::LoadRoster(state);
  // Set before ReceiveFiles, which puts its questions to this box: without --replace the answer is
  // No.
  ctx.box.answer = replace;
  std::vector<torvo::Received> outcomes;
  torvo::ReceiveFiles(state, ctx.box, files, nullptr, &outcomes);
  std::size_t missed = 0;
  // Refused and declined files count as missed, any other outcome as received.
  for (torvo::Received r : outcomes)
    if (r == torvo::Received::kRefused || r == torvo::Received::kDeclined) ++missed;
  // Raised after the whole list has been handled, so one bad file does not keep the others out.
  // With two misses among five files the message starts "2 of 5 files not received".
  if (missed > 0)
    throw CliError{
        std::to_string(missed) + " of " + std::to_string(files.size()) + " files not received", 1};
}

}  // namespace

void AddReceiveCommands(CLI::App& app, CliContext& ctx) {
  CLI::App* receive = app.add_subcommand(
      "receive",
      "Take party files (*.PFD), attachment containers (*.Q7S), match records (*.TVR) and the "
      "pledges (*.PLG) and challenges (*.CHL) of fair matches from anywhere into the game folder, "
      "exactly as a drop on the hub does; every question is "
      "answered No unless --replace (exit 1 when a file was refused or kept as it was)");
  // Shared with the callback, since the parser fills these after this function has returned.
  auto files = std::make_shared<std::vector<std::string>>();
  auto replace = std::make_shared<bool>(false);
  receive->add_option("FILE", *files, "Files to receive")->required();
  receive->add_flag("--replace", *replace,
                    "Replace a party file or container of the same name (a record never "
                    "replaces one: it is kept beside it)");
  receive->callback([&ctx, files, replace] { ReceiveCommand(ctx, *files, *replace); });
}
