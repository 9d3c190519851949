#include "files/roster_file.h"

#include "files/game_path.h"
#include "files/whole_write.h"
#include "state/byte_stream.h"
#include "state/sjis_literal.h"

namespace torvo {

namespace {

// The two directions of the one description of the roster file below.
struct RosterPut {
  static constexpr bool kReading = false;
  ByteWriter w;
  void Short(std::int32_t& v) { w.Short(v); }
  void Bytes(char* data, std::size_t n) { w.Bytes(data, n); }
  template <std::size_t N>
  bool Field(TextField<N>& f) {
    w.Field(f);
    return true;
  }
};

struct RosterGet {
  static constexpr bool kReading = true;
  ByteReader r;
  void Short(std::int32_t& v) { r.Short(v); }
  void Bytes(char* data, std::size_t n) { r.Bytes(data, n); }
  template <std::size_t N>
  bool Field(TextField<N>& f) {
    return r.Field(f);
  }
};

// The roster file, both directions (two-byte integers, low byte first; text fields whole):
//   ten warriors: at df hp in dx mp (6 x 2), the name's first 16 bytes
//   version 2 (2); a file that ends here, or holds another version, has nothing more
//   ten warriors: use_detail (2), profile, start, win and lose lines (4 x 34), five magic names
//     (10) each followed by its attack name (14)
//   own party name (18), line-up (5 x 2), coach, arena speed and detail, training speed and
//     detail, music (6 x 2), party file name (32).
// False (on reading) when the second part is not there.
template <class IO>
bool RosterLayout(IO& io, GameState& state) {
  for (int i = 0; i < kRosterSlots; ++i) {
    WarriorSlot& slot = state.slots[i];
    for (int a = 0; a < AbilitySet::kAbilities; ++a) io.Short(slot.ability[a]);
    if constexpr (IO::kReading) RederiveClass(state, i);
    io.Bytes(slot.name.data(), 16);
    if constexpr (IO::kReading) {
      slot.name[16] = '\0';
      TerminateField(slot.name);
    }
  }
  // Read, a file that ends before the version has none.
  std::int32_t version = IO::kReading ? 0 : 2;
  io.Short(version);
  if (version != 2) return false;
  for (int i = 0; i < kRosterSlots; ++i) {
    WarriorSlot& slot = state.slots[i];
    io.Short(slot.use_detail);
    for (auto* line : {&slot.profile, &slot.start_line, &slot.win_line, &slot.lose_line})
      io.Field(*line);
    for (int k = 0; k < 5; ++k) {
      io.Field(slot.magic_names[k]);
      io.Field(slot.attack_names[k]);
    }
  }
  io.Field(state.own_party_name);
  for (int p = 0; p < kPartySize; ++p) io.Short(state.lineup[p]);
  for (std::int32_t* v : {&state.coach_index, &state.arena_speed, &state.arena_detail,
                          &state.training_speed, &state.training_detail, &state.bgm_index})
    io.Short(*v);
  if (!io.Field(state.party_file_name)) SetField(state.party_file_name, "PARTY.PFD");
  return true;
}

}  // namespace

std::string RosterBytes(const GameState& state) {
  GameState copy = state;
  RosterPut put;
  RosterLayout(put, copy);
  return put.w.Take();
}

int ParseRoster(GameState& state, std::string_view bytes) {
  RosterGet get{ByteReader(bytes)};
  if (!RosterLayout(get, state)) return 0;

  if (state.arena_speed > 3) state.arena_speed = 3;
  if (state.training_speed > 3) state.training_speed = 3;
  // A damaged file must never make the game index a table out of range.
  if (state.arena_speed < 0) state.arena_speed = 1;
  if (state.training_speed < 0) state.training_speed = 1;
  // A damaged line-up is never mended entry by entry, which could name one warrior twice:
  // any entry out of range or repeated restores the whole default line-up.
  bool lineup_sound = true;
  for (int p = 0; p < kPartySize; ++p) {
    if (state.lineup[p] < 0 || state.lineup[p] >= kRosterSlots) lineup_sound = false;
    for (int q = 0; q < p; ++q)
      if (state.lineup[q] == state.lineup[p]) lineup_sound = false;
  }
  if (!lineup_sound)
    for (int p = 0; p < kPartySize; ++p) state.lineup[p] = p;
  if (state.coach_index < 0 || state.coach_index >= kRosterSlots) state.coach_index = 0;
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
