/*
 * Puts the two line-ups into text, as padded rows for the picture and as a spoken account of the
 * matches. PairingTexts reads the state at the moment of the call. PairingBoardWords copies both
 * parties in Start, collects events through Pairing and Beaten, and Text words them from those
 * copies, so Start has to come first.
 */
#include "arena/pairing_board.h"

#include "state/classes.h"
#include "state/sjis_literal.h"

namespace torvo {

std::string ShortClassName(std::int32_t class_code) {
  std::string_view name = ClassName(class_code);
  // A CP932 lead byte opens a two-byte character, and taking one byte of it would leave half a
  // character.
  return std::string(name.substr(0, IsLeadByte(static_cast<unsigned char>(name[0])) ? 2 : 1));
}

PairingBoardTexts PairingTexts(const GameState& state) {
  PairingBoardTexts t;
  for (int r = 0; r < kPartySize; ++r) {
    const WarriorSlot& opponent = state.slots[kOpponentFirst + r];
    t.opponent_class[r] = ShortClassName(opponent.ability.class_code);
    t.opponent_name[r] = PadLeft(FieldText(opponent.name), 16);
    t.opponent[r] = t.opponent_class[r] + t.opponent_name[r];
    // Own rows go through the line-up order, while the opponent's warriors stand in consecutive
    // slots.
    const WarriorSlot& own = state.slots[state.lineup[r]];
    t.own_name[r] = PadRight(FieldText(own.name), 16);
    t.own_class[r] = ShortClassName(own.ability.class_code);
    t.own[r] = t.own_name[r] + t.own_class[r];
  }
  return t;
}

void PairingBoardWords::Start(const GameState& state) {
  opponent_party_ = std::string(FieldText(state.opponent_party_name));
  own_party_ = std::string(FieldText(state.own_party_name));
  for (int r = 0; r < kPartySize; ++r) {
    opponent_[r] = state.slots[kOpponentFirst + r];
    own_[r] = state.slots[state.lineup[r]];
  }
  fights_.clear();
}

void PairingBoardWords::Pairing(int opponent_row, int own_row) {
  // Text indexes the line-ups with these rows, so a pair out of range is never stored.
  if (opponent_row < 0 || opponent_row >= kPartySize || own_row < 0 || own_row >= kPartySize)
    return;
  // Just the newest pairing is compared: a redraw adds nothing, but the same two rows after
  // another pairing count as a new bout.
  if (!fights_.empty() && fights_.back().opponent_row == opponent_row &&
      fights_.back().own_row == own_row)
    return;
  fights_.push_back({opponent_row, own_row, -1});
}

void PairingBoardWords::Beaten(int row, int column) {
  // Searched from the newest, since a winner stays in later pairings. After (0,0) with opponent 0
  // beaten, then (1,0), Beaten(0, 1) must mark the second bout, not the first.
  for (auto f = fights_.rbegin(); f != fights_.rend(); ++f) {
    if ((column == 0 ? f->opponent_row : f->own_row) != row) continue;
    if (f->beaten_column < 0) f->beaten_column = column;
    return;
  }
}

std::string PairingBoardWords::Text() const {
  std::string out;
  auto line_up = [&out](const char* side, const std::string& party,
                        const std::array<WarriorSlot, kPartySize>& rows) {
    out += side;
    out += " ";
    out += party;
    out += "："_sj;
    for (int r = 0; r < kPartySize; ++r) {
      if (r) out += "、"_sj;
      out += PositionName(r);
      out += " ";
      out += FieldText(rows[r].name);
      out += "（"_sj;
      out += ClassName(rows[r].ability.class_code);
      out += "）"_sj;
    }
    out += "。"_sj;
  };
  line_up("相手"_sj, opponent_party_, opponent_);
  line_up("味方"_sj, own_party_, own_);
  for (std::size_t i = 0; i < fights_.size(); ++i) {
    const Fight& f = fights_[i];
    out += "第"_sj + std::to_string(i + 1) + "戦 相手の"_sj;
    out += PositionName(f.opponent_row);
    out += " ";
    out += FieldText(opponent_[f.opponent_row].name);
    out += " 対 味方の"_sj;
    out += PositionName(f.own_row);
    out += " ";
    out += FieldText(own_[f.own_row].name);
    out += "："_sj;
    // The column names the beaten side, so 0, the opponent's, is a win for the own party.
    out += f.beaten_column < 0    ? "対戦中"_sj
           : f.beaten_column == 0 ? "味方の勝ち"_sj
                                  : "相手の勝ち"_sj;
    out += "。"_sj;
  }
  return out;
}

std::string OpponentChoiceText(const OpponentEntry& entry) {
  return PadRight(entry.label, 30) + " (" + entry.file_name + ")";
}

}  // namespace torvo
