// attach: a file of the game folder attached to the own party file, as "ファイル作成" does.
#include <CLI/CLI.hpp>
#include <iostream>
#include <memory>

#include "attachment/attachment.h"
#include "cli/cli_context.h"
#include "files/roster_file.h"

namespace {

void Attach(CliContext& ctx, const std::string& file, int condition) {
  ctx.HoldFolderForWriting();
  ctx.RequireReadableFolder();
  torvo::GameState state = ctx.MakeState();
  torvo::InitGameState(state);
  // Without a roster file there is no party file name: the creation itself says so.
  torvo::LoadRoster(state);
  std::optional<std::string> name = torvo::Utf8ToSjis(file);
  if (torvo::CreateAttachment(state, ctx.box, name.value_or(std::string()), condition) != 0)
    throw CliError{"no attachment was made", 1};
  std::cout << Utf8(torvo::ContainerName(torvo::FieldText(state.party_file_name))) << "\n"
            << Utf8(state.party_file_name) << "\n";
}

}  // namespace

void AddAttachCommands(CLI::App& app, CliContext& ctx) {
  CLI::App* attach = app.add_subcommand(
      "attach",
      "Attach a file of the game folder to the own party file, as the attachment screen does");
  auto file = std::make_shared<std::string>();
  auto condition = std::make_shared<int>(1);
  attach->add_option("FILE", *file, "File in the game folder (at most 12 bytes of name)")
      ->required();
  attach
      ->add_option("--condition", *condition,
                   "Restored for a winner: 1 any win, 2 with fewer than 3 beaten, 3 none beaten")
      ->check(CLI::Range(1, 3))
      ->capture_default_str();
  attach->callback([&ctx, file, condition] { Attach(ctx, *file, *condition); });
}
