// What the registration screen does with the roster, apart from showing it.
//
// The screen edits twelve texts of a warrior and the abilities in combatant_ability[0]; "登録"
// stores them into the chosen roster slot, "取り消し" reloads the roster file. Texts are CP932.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "state/box.h"
#include "state/game_state.h"

namespace torvo {

// The texts the screen edits, in the order of its edits. Attack names 4 and magic names 3 and 4
// are never edited and keep their values.
enum class WarriorText {
  kName,
  kProfile,
  kStartLine,
  kWinLine,
  kLoseLine,
  kAttack0,
  kAttack1,
  kAttack2,
  kAttack3,
  kMagic0,
  kMagic1,
  kMagic2,
};
inline constexpr int kWarriorTexts = 12;

// Most bytes a player may enter: 16 for the name, 32 for profile and lines, 12 for an attack
// name, 8 for a magic name.
std::size_t TextLimit(WarriorText text);
std::string_view StoredText(const WarriorSlot& slot, WarriorText text);
// Stores text cut to its limit (a straddling double-byte character is dropped whole).
void StoreWarriorText(WarriorSlot& slot, WarriorText text, std::string_view value);

// Text of an edit when the focus leaves it: an empty edit gets the stored text back, anything
// else is cut to the limit.
std::string TidyText(std::string_view typed, std::string_view stored, std::size_t limit);

// One line of a warrior list: the name padded with spaces to 16 bytes, a full-width space, the
// class name of the class derived from the abilities. Uses combatant_ability[0] to derive it.
std::string WarriorLine(GameState& state, int slot);

// The screen's fields at "登録": the twelve texts and whether "使う" is chosen.
struct WarriorEdits {
  std::array<std::string, kWarriorTexts> texts;
  bool use_detail = true;
};
WarriorEdits EditsOf(const WarriorSlot& slot);

// "登録" before the roster file is saved: the edits and combatant_ability[0] (with its class
// code) go into roster slot a. Texts are cut to their limits.
void StoreWarrior(GameState& state, int a, const WarriorEdits& edits);

// "取り消し": every default, then the roster file; "戦士の登録を初期化します" when there is none.
void CancelRegistration(GameState& state, Box& box);

// Shown when a player types a character the game's text cannot hold (an emoji, for instance).
extern const char* const kUnusableCharacterMessage;
extern const char* const kUnusableCharacterCaption;

}  // namespace torvo
