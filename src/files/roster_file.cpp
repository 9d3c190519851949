/*
 * Turns the state into the bytes of the roster file and back. RosterBytes and ParseRoster walk the
 * same fields in the same order, so a change to one needs the same change in the other.
 * ParseRoster fills the state as it reads and afterwards brings speeds, line-up and indices into
 * range. LoadRoster and SaveRoster add the file access: reading goes through FoldersOf, saving
 * goes to program_dir.
 */
#include "files/roster_file.h"

#include "files/game_path.h"
#include "files/whole_write.h"
#include "state/byte_stream.h"
#include "state/sjis_literal.h"

namespace torvo {

std::string RosterBytes(const GameState& state) {
  ByteWriter w;
  for (int i = 0; i < kRosterSlots; ++i) {
    const WarriorSlot& slot = state.slots[i];
    for (int a = 0; a < AbilitySet::kAbilities; ++a) w.Short(slot.ability[a]);
    w.Bytes(slot.name.data(), 16);
  }
  w.Short(2);
  for (int i = 0; i < kRosterSlots; ++i) {
    const WarriorSlot& slot = state.slots[i];
    w.Short(slot.use_detail);
    w.Field(slot.profile);
    w.Field(slot.start_line);
    w.Field(slot.win_line);
    w.Field(slot.lose_line);
    for (int k = 0; k < 5; ++k) {
      w.Field(slot.magic_names[k]);
      w.Field(slot.attack_names[k]);
    }
  }
  w.Field(state.own_party_name);
  for (int p = 0; p < kPartySize; ++p) w.Short(state.lineup[p]);
  for (std::int32_t v : {state.coach_index, state.arena_speed, state.arena_detail,
                         state.training_speed, state.training_detail, state.bgm_index})
    w.Short(v);
  w.Field(state.party_file_name);
  return w.Take();
}

int ParseRoster(GameState& state, std::string_view bytes) {
  ByteReader r(bytes);
  for (int i = 0; i < kRosterSlots; ++i) {
    WarriorSlot& slot = state.slots[i];
    for (int a = 0; a < AbilitySet::kAbilities; ++a) r.Short(slot.ability[a]);
    RederiveClass(state, i);
    r.Bytes(slot.name.data(), 16);
    // The 16 bytes can be text to the last one, with no NUL among them, so one is put behind them.
    slot.name[16] = '\0';
    TerminateField(slot.name);
  }
  std::int32_t version = 0;
  // A return of 0 skips everything behind the first section, the range checks included: those
  // fields keep the values they had before the call.
  if (!r.Short(version) || version != 2) return 0;

  for (int i = 0; i < kRosterSlots; ++i) {
    WarriorSlot& slot = state.slots[i];
    r.Short(slot.use_detail);
    r.Field(slot.profile);
    r.Field(slot.start_line);
    r.Field(slot.win_line);
    r.Field(slot.lose_line);
    for (int k = 0; k < 5; ++k) {
      r.Field(slot.magic_names[k]);
      r.Field(slot.attack_names[k]);
    }
  }
  r.Field(state.own_party_name);
  for (int p = 0; p < kPartySize; ++p) r.Short(state.lineup[p]);
  for (std::int32_t* v : {&state.coach_index, &state.arena_speed, &state.arena_detail,
                          &state.training_speed, &state.training_detail, &state.bgm_index})
    r.Short(*v);
  // When this last field cannot be read, the name falls back to a default instead of staying as it
  // was.
  if (!r.Field(state.party_file_name)) SetField(state.party_file_name, "PARTY.PFD");

  // Both speeds end up in 0 to 3. One that is too high becomes 3, but a negative one becomes 1,
  // not the nearest value 0: 7 gives 3, and -1 gives 1.
  if (state.arena_speed > 3) state.arena_speed = 3;
  if (state.training_speed > 3) state.training_speed = 3;
  // A damaged file must never make the game index a table out of range.
  if (state.arena_speed < 0) state.arena_speed = 1;
  if (state.training_speed < 0) state.training_speed = 1;
  // A damaged line-up is never mended entry by entry, which could name one warrior twice:
  // any entry out of range or repeated restores the whole default line-up.
  bool lineup_sound = true;
  // A line-up of 4, 7, 4, 0, 1 fails at p = 2 against q = 0 and becomes 0, 1, 2, 3, 4.
  for (int p = 0; p < kPartySize; ++p) {
    if (state.lineup[p] < 0 || state.lineup[p] >= kRosterSlots) lineup_sound = false;
    for (int q = 0; q < p; ++q)
      if (state.lineup[q] == state.lineup[p]) lineup_sound = false;
  }
  if (!lineup_sound)
    for (int p = 0; p < kPartySize; ++p) state.lineup[p] = p;
  if (state.coach_index < 0 || state.coach_index >= kRosterSlots) state.coach_index = 0;
  // -1 is a legal value here and passes.
  if (state.bgm_index < -1 || state.bgm_index > 7) state.bgm_index = 0;
  return 1;
}

int LoadRoster(GameState& state) {
  std::optional<std::string> bytes = ReadGameFile(FoldersOf(state), kRosterFileName);
  if (!bytes) return -1;
  return ParseRoster(state, *bytes);
}

int SaveRoster(GameState& state, Box& box) {
  if (!WriteGameFile(state.program_dir, kRosterFileName, RosterBytes(state))) {
    box.Show("人物ファイルが書けません"_sj, "", BoxIcon::kNone);
    return -1;
  }
  return 0;
}

}  // namespace torvo
