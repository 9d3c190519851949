// roster show: the roster file as the game reads it.
#include <CLI/CLI.hpp>
#include <iomanip>
#include <iostream>
#include <memory>
#include <nlohmann/json.hpp>

#include "cli/cli_context.h"
#include "files/roster_file.h"
#include "registry/abilities.h"

namespace {

void ShowRoster(CliContext& ctx, bool json) {
  ctx.RequireReadableFolder();
  torvo::GameState state = ctx.MakeState();
  // The defaults go in before the load, so a missing roster file still leaves a complete state to
  // print.
  torvo::InitGameState(state);
  int load_result = torvo::LoadRoster(state);

  nlohmann::json warriors = nlohmann::json::array();
  // Goes through each slot by index, so a warrior's place in the JSON array is its roster slot,
  // the number shown under # in the text table.
  for (int i = 0; i < torvo::kRosterSlots; ++i) warriors.push_back(WarriorJson(state.slots[i]));
  nlohmann::json lineup = nlohmann::json::array();
  for (int p : state.lineup) lineup.push_back(p);
  // The load result goes out as the raw number here, and as words in the text form.
  if (json) {
    nlohmann::json out = {{"load_result", load_result},
                          {"own_party_name", Utf8(state.own_party_name)},
                          {"party_file_name", Utf8(state.party_file_name)},
                          {"lineup", lineup},
                          {"coach_index", state.coach_index},
                          {"arena_speed", state.arena_speed},
                          {"arena_detail", state.arena_detail},
                          {"training_speed", state.training_speed},
                          {"training_detail", state.training_detail},
                          {"bgm_index", state.bgm_index},
                          {"warriors", warriors}};
    std::cout << out.dump(2) << "\n";
    return;
  }
  // Indexed by the load result plus one: -1 gives "no roster file (defaults)", 0 "first section
  // only" and 1 "read". A further result code needs an entry here, or the index runs past the
  // table.
  static const char* kResults[] = {"no roster file (defaults)", "first section only", "read"};
  std::cout << "roster file: " << kResults[load_result + 1] << "\n"
            << "party: " << Utf8(state.own_party_name) << "  file: " << Utf8(state.party_file_name)
            << "  line-up:";
  for (int p : state.lineup) std::cout << " " << p;
  std::cout << "\ncoach: " << state.coach_index << "  arena speed/detail: " << state.arena_speed
            << "/" << state.arena_detail << "  training speed/detail: " << state.training_speed
            << "/" << state.training_detail << "  music: " << state.bgm_index << "\n\n";
  std::cout << " #  name               at  df  hp  in  dx  mp  class      detail\n";
  for (int i = 0; i < torvo::kRosterSlots; ++i) {
    const torvo::WarriorSlot& s = state.slots[i];
    // The name is padded before it is converted, because setw counts bytes and a UTF-8 name can
    // have more bytes than columns. The class name below is handled the same way.
    std::cout << std::setw(2) << i << "  " << Utf8(torvo::PadRight(torvo::FieldText(s.name), 16))
              << " ";
    // Each ability takes four columns, a space and a width of three, which has to stay in step
    // with the header line above.
    for (int a = 0; a < torvo::AbilitySet::kAbilities; ++a)
      std::cout << ' ' << std::setw(3) << s.ability[a];
    std::cout << "  " << Utf8(torvo::PadRight(torvo::ClassName(s.ability.class_code), 8)) << "   "
              << s.use_detail << "\n";
  }
}

}  // namespace

void AddRosterCommands(CLI::App& app, CliContext& ctx) {
  CLI::App* roster = app.add_subcommand("roster", "The roster file FDATA.DAT");
  // Exactly one subcommand is required, so "roster" alone is a usage error and does not end
  // silently.
  roster->require_subcommand(1);
  CLI::App* show = roster->add_subcommand("show", "Print the roster as the game reads it");
  // Shared with the callback, because the flag is filled at parse time, after this function has
  // returned.
  auto json = std::make_shared<bool>(false);
  show->add_flag("--json", *json, "One JSON object");
  show->callback([&ctx, json] { ShowRoster(ctx, *json); });
}
