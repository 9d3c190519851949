// party write, party show: the own party file from the roster file, and any party file read as
// the arena reads it.
#include <CLI/CLI.hpp>
#include <filesystem>
#include <iomanip>
#include <iostream>
#include <memory>
#include <nlohmann/json.hpp>

#include "cli/cli_context.h"
#include "files/party_file.h"
#include "files/roster_file.h"
#include "party/party_draft.h"
#include "registry/abilities.h"

namespace {

// Takes the party from the roster file, so a negative result from LoadRoster stops the command
// instead of going on with default warriors. On success the file's name is printed.
void WriteParty(CliContext& ctx) {
  ctx.HoldFolderForWriting();
  ctx.RequireReadableFolder();
  torvo::GameState state = ctx.MakeState();
  torvo::InitGameState(state);
  if (torvo::LoadRoster(state) < 0)
    throw CliError{"no roster file FDATA.DAT in " + ctx.FolderWithSlash()};
  // The stored field is turned into a proper file name first; an empty result means there is
  // nothing to write to.
  const std::string name = torvo::PartyFileNameOf(torvo::FieldText(state.party_file_name));
  if (name.empty()) throw CliError{"the roster file names no party file"};
  // WritePartyFile receives only the state, so the adjusted name must be put back into its field
  // before the call.
  torvo::SetField(state.party_file_name, name);
  if (torvo::WritePartyFile(state) != 0)
    throw CliError{"cannot write the party file " + Utf8(state.party_file_name)};
  std::cout << Utf8(state.party_file_name) << "\n";
}

// Reads the file into the opponent slots of a fresh state and prints those. The roster file is not
// loaded, so the output depends on the party file alone.
void ShowParty(CliContext& ctx, const std::string& file, bool json) {
  std::filesystem::path path(ctx.ResolveFile(file));
  std::string folder = path.parent_path().string();
  auto name = torvo::Utf8ToSjis(path.filename().string());
  // Testing for a regular file first separates a missing file or a directory from a damaged one,
  // which gets the checksum message below. A file name without a Shift-JIS form also ends here.
  if (!name || !std::filesystem::is_regular_file(path))
    throw CliError{"cannot read the party file " + path.string()};
  torvo::GameState state = ctx.MakeState();
  // The reader is given just a name, so the folder goes into the state: "saves/A.PFD" gives
  // "saves/", and a path without a folder gives "./". Only this state changes, not ctx.
  state.program_dir = (folder.empty() ? std::string(".") : folder) + "/";
  torvo::InitGameState(state);
  if (torvo::ReadPartyFile(state, *name) != 0)
    throw CliError{path.string() + ": checksum mismatch (damaged or not a party file)"};

  if (json) {
    nlohmann::json warriors = nlohmann::json::array();
    // The table slots of the opponents start at kOpponentFirst and follow the order of the party's
    // positions.
    for (int i = torvo::kOpponentFirst; i < torvo::kOpponentFirst + torvo::kPartySize; ++i)
      warriors.push_back(WarriorJson(state.slots[i]));
    // A zero attach_condition means no attachment. The file name is then given as an empty string,
    // so the object has the same keys in both cases.
    nlohmann::json out = {{"party_name", Utf8(state.opponent_party_name)},
                          {"warriors", warriors},
                          {"attach_condition", state.attach_condition},
                          {"attach_file_name",
                           state.attach_condition ? Utf8(state.attach_file_name) : std::string()}};
    std::cout << out.dump(2) << "\n";
    return;
  }
  std::cout << "party: " << Utf8(state.opponent_party_name) << "\n";
  // The condition is cast to int below so that it prints as a number whatever its stored type.
  if (state.attach_condition)
    std::cout << "attachment: " << Utf8(state.attach_file_name) << "  condition "
              << static_cast<int>(state.attach_condition) << "\n";
  std::cout << "\n     name               at  df  hp  in  dx  mp  class      detail\n";
  for (int p = 0; p < torvo::kPartySize; ++p) {
    const torvo::WarriorSlot& s = state.slots[torvo::kOpponentFirst + p];
    std::cout << Utf8(torvo::PositionName(p)) << " "
              << Utf8(torvo::PadRight(torvo::FieldText(s.name), 16)) << " ";
    for (int a = 0; a < torvo::AbilitySet::kAbilities; ++a)
      std::cout << ' ' << std::setw(3) << s.ability[a];
    // Shows the class code as stored in the file, without deriving it again from the abilities.
    std::cout << "  " << Utf8(torvo::PadRight(torvo::ClassName(s.ability.class_code), 8)) << "   "
              << s.use_detail << "\n";
  }
}

}  // namespace

void AddPartyCommands(CLI::App& app, CliContext& ctx) {
  CLI::App* party = app.add_subcommand("party", "Party files (*.PFD)");
  party->require_subcommand(1);
  CLI::App* write = party->add_subcommand(
      "write",
      "Write the own party file from the roster file, as the party screen's decision does");
  write->callback([&ctx] { WriteParty(ctx); });

  CLI::App* show =
      party->add_subcommand("show", "Read a party file as the arena does and print it");
  // Shared so that the values parsed after this function returns are still there when the callback
  // reads them.
  auto file = std::make_shared<std::string>();
  auto json = std::make_shared<bool>(false);
  show->add_option("FILE", *file, "Party file (a bare name is looked for in the game folder)")
      ->required();
  show->add_flag("--json", *json, "One JSON object");
  show->callback([&ctx, file, json] { ShowParty(ctx, *file, *json); });
}
