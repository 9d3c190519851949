/*
 * Moves a warrior's editable texts and abilities between a roster slot, the form's WarriorEdits
 * and combatant 0. Every text goes through Field, which picks its buffer, and TextLimit, which
 * bounds its bytes. StoreWarrior takes the abilities from combatant 0, so they must be in place
 * there before it is called.
 */
#include "registry/registration.h"

#include <type_traits>

#include "files/roster_file.h"
#include "registry/abilities.h"
#include "state/sjis_literal.h"

namespace torvo {

const char* const kUnusableCharacterMessage =
    "この文字は使えません\n絵文字など、ゲームの文字で表せない文字は入力できません"_sj;
const char* const kUnusableCharacterCaption = "文字の入力"_sj;

namespace {

// The character type follows the slot's constness, so reading a const slot and writing a mutable
// one share this switch.
template <typename Slot>
auto& Field(Slot& slot, WarriorText text) {
  using Text = std::conditional_t<std::is_const_v<Slot>, const char, char>;
  Text* field = nullptr;
  switch (text) {
    case WarriorText::kName:
      field = slot.name.data();
      break;
    case WarriorText::kProfile:
      field = slot.profile.data();
      break;
    case WarriorText::kStartLine:
      field = slot.start_line.data();
      break;
    case WarriorText::kWinLine:
      field = slot.win_line.data();
      break;
    case WarriorText::kLoseLine:
      field = slot.lose_line.data();
      break;
    case WarriorText::kAttack0:
    case WarriorText::kAttack1:
    case WarriorText::kAttack2:
    case WarriorText::kAttack3:
      // The subtraction relies on the attack values being consecutive: kAttack2 is 7 and kAttack0
      // is 5, giving index 2.
      field = slot.attack_names[static_cast<int>(text) - static_cast<int>(WarriorText::kAttack0)]
                  .data();
      break;
    case WarriorText::kMagic0:
    case WarriorText::kMagic1:
    case WarriorText::kMagic2:
      field =
          slot.magic_names[static_cast<int>(text) - static_cast<int>(WarriorText::kMagic0)].data();
      break;
  }
  return *field;
}

// Size of the field behind a text: its limit plus two.
std::size_t FieldSize(WarriorText text) { return TextLimit(text) + 2; }

}  // namespace

std::size_t TextLimit(WarriorText text) {
  switch (text) {
    case WarriorText::kName:
      return kNameSize - 2;
    case WarriorText::kProfile:
    case WarriorText::kStartLine:
    case WarriorText::kWinLine:
    case WarriorText::kLoseLine:
      return kLineSize - 2;
    case WarriorText::kAttack0:
    case WarriorText::kAttack1:
    case WarriorText::kAttack2:
    case WarriorText::kAttack3:
      return kAttackNameSize - 2;
    default:
      // Takes in the three magic names.
      return kMagicNameSize - 2;
  }
}

std::string_view StoredText(const WarriorSlot& slot, WarriorText text) {
  const char* field = &Field(slot, text);
  std::size_t n = 0;
  while (n < FieldSize(text) && field[n] != '\0') ++n;
  // The view points into the slot itself, so it must be copied before that field is rewritten.
  return std::string_view(field, n);
}

void StoreWarriorText(WarriorSlot& slot, WarriorText text, std::string_view value) {
  StoreText(&Field(slot, text), FieldSize(text), CutToBytes(value, TextLimit(text)));
}

std::string TidyText(std::string_view typed, std::string_view stored, std::size_t limit) {
  return CutToBytes(typed.empty() ? stored : typed, limit);
}

std::string WarriorLine(GameState& state, int slot) {
  // Replaces combatant 0's abilities with this slot's; unsaved changes there must be stored first.
  std::int32_t code = LoadCombatant(state, slot, 0);
  // A 4-byte name gets 12 spaces, which keeps the class names in one column.
  return PadRight(FieldText(state.slots[slot].name), 16) + "　"_sj + std::string(ClassName(code));
}

WarriorEdits EditsOf(const WarriorSlot& slot) {
  WarriorEdits edits;
  for (int t = 0; t < kWarriorTexts; ++t)
    edits.texts[t] = std::string(StoredText(slot, static_cast<WarriorText>(t)));
  edits.use_detail = slot.use_detail != 0;
  return edits;
}

void StoreWarrior(GameState& state, int a, const WarriorEdits& edits) {
  WarriorSlot& slot = state.slots[a];
  for (int t = 0; t < kWarriorTexts; ++t)
    StoreWarriorText(slot, static_cast<WarriorText>(t), edits.texts[t]);
  slot.use_detail = edits.use_detail ? 1 : 0;
  // Whatever combatant 0 holds now becomes slot a's abilities.
  StoreCombatant(state, a, 0);
}

void CancelRegistration(GameState& state, Box& box) {
  // Defaults go in first, so they remain when the roster cannot be loaded.
  InitGameState(state);
  if (LoadRoster(state) < 0) box.Show("戦士の登録を初期化します"_sj, "", BoxIcon::kNone);
}

}  // namespace torvo
