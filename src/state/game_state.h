// The one record of everything more than one screen touches.
//
// The program owns one GameState and passes it by reference to free operations; the core keeps
// no globals. Texts are CP932 in fixed NUL-terminated fields, each at least two bytes larger than
// the most a player may enter. Integers are signed 32-bit.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "state/game_random.h"
#include "state/sjis.h"

namespace torvo {

// Seven values in a fixed order used by index in loops, files and the class rule.
struct AbilitySet {
  std::int32_t at = 0;          // 0 攻撃力
  std::int32_t df = 0;          // 1 防御力
  std::int32_t hp = 0;          // 2 体力
  std::int32_t in = 0;          // 3 知力
  std::int32_t dx = 0;          // 4 素早さ
  std::int32_t mp = 0;          // 5 魔法力
  std::int32_t class_code = 0;  // 6 always derived from the six abilities

  static constexpr int kAbilities = 6;
  std::int32_t& operator[](int index);
  std::int32_t operator[](int index) const;
  bool operator==(const AbilitySet&) const = default;
};

inline constexpr std::size_t kNameSize = 18;        // limit 16
inline constexpr std::size_t kLineSize = 34;        // limit 32
inline constexpr std::size_t kMagicNameSize = 10;   // limit 8
inline constexpr std::size_t kAttackNameSize = 14;  // limit 12
inline constexpr std::size_t kPartyNameSize = 18;   // limit 16
inline constexpr std::size_t kFileNameSize = 32;    // at most 31 bytes
inline constexpr std::size_t kAttachNameSize = 14;  // limit 12; the trailer's name field

struct WarriorSlot {
  TextField<kNameSize> name{};
  AbilitySet ability;
  std::int32_t use_detail = 0;  // 1: profile, lines, spell and attack names are in use
  TextField<kLineSize> profile{};
  TextField<kLineSize> start_line{};
  TextField<kLineSize> win_line{};
  TextField<kLineSize> lose_line{};
  std::array<TextField<kMagicNameSize>, 5> magic_names{};
  std::array<TextField<kAttackNameSize>, 5> attack_names{};
};

inline constexpr int kRosterSlots = 10;    // slots 0..9
inline constexpr int kOpponentFirst = 10;  // slots 10..14, bout order
inline constexpr int kTrainingSlot = 15;
inline constexpr int kPartySize = 5;
inline constexpr int kMusicPieces = 11;  // 0..7 titles, 8 arena, 9 training, 10 theme tune

inline constexpr std::size_t kAttackTailBytes = 4;

// A party as a party file carries it, decoded once from the file's bytes and passed on as a value
// (the opponent list, the league and the hill, and match records hold Party values); SetOpponent
// is the one way one enters the opponent slots.
struct Party {
  TextField<kPartyNameSize> name{};
  // Bout order, each class derived from the abilities. Of a member without details only the
  // name, the abilities and the detail switch are in the file; its texts are the defaults.
  std::array<WarriorSlot, kPartySize> warriors{};
  // What else the file keeps, so that the same bytes can be made again: the generator words of its
  // head and the four bytes after each attack name (the start of the next name in the sender's
  // table).
  std::uint16_t seed_add = 0, seed_mix = 0;
  std::array<std::array<std::array<char, kAttackTailBytes>, 5>, kPartySize> attack_tails{};
  // The attachment trailer, present when the byte after the checksum is 1: the condition and the
  // 14-byte name field as read (one NUL more).
  bool has_trailer = false;
  std::uint8_t attach_condition = 0;
  TextField<kAttachNameSize + 1> attach_file_name{};
  std::string bytes;  // the file as stored, as far as it was read
  GameRandom after;   // the generator where the file's scrambled stream ended
};

// Whether two parties play alike: the same party name and, in the same order, warriors of the same
// names, abilities, detail switch and texts (the file's generator words and attachment aside).
bool PlaysAlike(const Party& a, const Party& b);

// Party files found in the game folder with their display labels.
struct OpponentEntry {
  std::string file_name;  // as found in the folder, at most 255 bytes
  std::string label;      // party name, attachment tag and irregular tag, at most 63 bytes
  // CP932: why the party holds warriors no registration could make, "" when it holds none.
  std::string irregular;
  std::shared_ptr<const Party> party;  // as the file was read when the list was made
};
struct OpponentList {
  static constexpr int kMaxEntries = 30;
  std::array<OpponentEntry, kMaxEntries> entries{};
  int count = 0;
};

struct CombatantBoost {
  std::int32_t war_god = 0;
  std::int32_t counter = 0;
};

class PartyShelf;

struct GameState {
  std::string program_dir;  // the game folder, ending with '/'
  // Where the files the game ships are found when the game folder lacks them (an installed game
  // whose player files live in a per-user folder), ending with '/'; empty: the game folder only.
  std::string shipped_dir;
  std::int32_t start_seconds = 0;
  GameRandom random;
  SeedSource seeds;  // fresh seeds for random.Seed(); fixed in tests and under --seed
  std::int32_t fast_forward = 0;
  TextField<kFileNameSize> party_file_name{};
  TextField<kFileNameSize> last_party_file{};
  std::array<WarriorSlot, 16> slots{};
  TextField<kPartyNameSize> own_party_name{};
  TextField<kPartyNameSize> opponent_party_name{};
  std::uint8_t attach_condition = 0;
  // A trailer's name field holds up to 14 bytes of text with no NUL after them: one more byte here.
  TextField<kAttachNameSize + 1> attach_file_name{};
  std::int32_t bgm_index = 0;  // -1: no music
  std::array<std::int32_t, 2> combatant_slot{};
  std::array<AbilitySet, 2> combatant_ability{};
  std::array<CombatantBoost, 2> combatant_boost{};
  std::array<std::int32_t, kPartySize> lineup{};
  std::int32_t coach_index = 0;
  std::int32_t trainee_index = 0;
  // The training copy (slot 15) holds abilities put there to be tried (the design assistant's
  // "訓練場で試す"): the next showing of the training ground keeps them instead of taking the
  // trainee's stored ones.
  bool training_copy_kept = false;
  std::int32_t arena_speed = 0;
  std::int32_t arena_detail = 0;
  std::int32_t training_speed = 0;
  std::int32_t training_detail = 0;
  std::int32_t bout_speed = 0;
  std::int32_t bout_detail = 0;

  OpponentList opponents;
  // The party in slots 10..14 as its file was read; null while they hold the defaults.
  std::shared_ptr<const Party> opponent;
  // The game folder's decoded party files (state/party_shelf.h), shared by the copies of this
  // state; null: every party file is read afresh.
  std::shared_ptr<PartyShelf> party_shelf;
  TextField<kFileNameSize> party_theme_name{};
  std::int32_t party_theme_found = 0;
  // Music files by piece number; piece 10 is set by DetectPartyTheme.
  std::array<std::string, kMusicPieces> music_files{"TORVO_M1.MID",
                                                    "TORVO_M2.MID",
                                                    "TORVO_M3.MID",
                                                    "TORVO_M4.MID",
                                                    "TORVO_M5.MID",
                                                    "TORVO_M6.MID",
                                                    "TORVO_M7.MID",
                                                    "TORVO_M8.MID",
                                                    "TORVO_F1.MID",
                                                    "TORVO_F2.MID",
                                                    ""};
};

// Every default of slots 0..14, both party names, lineup, coach and the four screen settings.
// Leaves slot 15, bgm_index, trainee_index, random, fast_forward, the file names, start_seconds,
// the attachment fields and the combatant fields alone.
void InitGameState(GameState& state);
// Defaults of slots 10..14 and "未登録パーティー" as the opponent's name, no opponent party;
// nothing else.
void ResetOpponentSlots(GameState& state);
// Puts a party into slots 10..14 as reading its file does: each member's name, abilities, class
// and detail switch, and its texts only when its details are in use (a member without details
// leaves the slot's texts as they were); the party's name, the attachment condition (0 without a
// trailer) and, with a trailer, its name; the generator where the file's stream ended.
void SetOpponent(GameState& state, std::shared_ptr<const Party> party);
void SetOpponent(GameState& state, const Party& party);
void SetDefaultSlot(WarriorSlot& slot);

// The class rule on entry c (0 or 1) of combatant_ability; stores and returns the code.
std::int32_t ComputeClass(GameState& state, int c);
// Copies the six abilities of slots[slot] into combatant c, records the slot and derives the class.
std::int32_t LoadCombatant(GameState& state, int slot, int c);
// Copies all seven values of combatant c into slots[slot].
void StoreCombatant(GameState& state, int slot, int c);
// LoadCombatant(slot, 0) then StoreCombatant(slot, 0): a stored class code never survives a load.
void RederiveClass(GameState& state, int slot);

// The bout-order position names "先鋒", "次鋒", "中堅", "副将", "主将" by index 0..4, CP932.
std::string_view PositionName(int position);

// The class rule itself: at > 40, df > 30, dx > 30, in + mp > 70 give bits 3, 2, 1, 0.
std::int32_t ClassCodeOf(const AbilitySet& a);

}  // namespace torvo
