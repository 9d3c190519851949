/*
 * Builds the texts of the pairing picture and of the opponent choice, padded to fixed byte widths
 * so that columns line up.
 */
#include "arena/pairing_board.h"

#include "state/classes.h"

namespace torvo {

std::string ShortClassName(std::int32_t class_code) {
  std::string_view name = ClassName(class_code);
  // A lead byte opens a two-byte character, and taking one byte would cut it in half. The class
  // name must not be empty, since its first byte is read.
  return std::string(name.substr(0, IsLeadByte(static_cast<unsigned char>(name[0])) ? 2 : 1));
}

PairingBoardTexts PairingTexts(const GameState& state) {
  PairingBoardTexts t;
  for (int r = 0; r < kPartySize; ++r) {
    const WarriorSlot& opponent = state.slots[kOpponentFirst + r];
    t.opponent_class[r] = ShortClassName(opponent.ability.class_code);
    t.opponent_name[r] = PadLeft(FieldText(opponent.name), 16);
    t.opponent[r] = t.opponent_class[r] + t.opponent_name[r];
    const WarriorSlot& own = state.slots[state.lineup[r]];
    t.own_name[r] = PadRight(FieldText(own.name), 16);
    t.own_class[r] = ShortClassName(own.ability.class_code);
    t.own[r] = t.own_name[r] + t.own_class[r];
  }
  return t;
}

std::string OpponentChoiceText(const OpponentEntry& entry) {
  return PadRight(entry.label, 30) + " (" + entry.file_name + ")";
}

}  // namespace torvo
