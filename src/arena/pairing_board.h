// The arena's pairing picture: both line-ups side by side, the pairing line of the bout in the ring
// and a cross over every beaten warrior. Texts and geometry; the screen paints them.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "state/game_state.h"

namespace torvo {

struct PairingBoardGeometry {
  static constexpr int kWidth = 245;
  static constexpr int kHeight = 82;
  static constexpr int kOpponentTextX = 0;
  static constexpr int kOwnTextX = 132;
  static constexpr int kLineFromX = 108;
  static constexpr int kLineToX = 132;
  static constexpr int kCrossColumnX = 228;  // x of column 1 (own side); column 0 is at x 0
  static constexpr int TextY(int row) { return row * 14 + 8; }
  static constexpr int LineY(int row) { return row * 14 + 14; }
  static constexpr int CrossY(int row) { return row * 14 + 7; }
};

// The first character of a class name ("戦", "幻", ...), CP932.
std::string ShortClassName(std::int32_t class_code);

struct PairingBoardTexts {
  // Opponent rows: short class name, then the name right-aligned in 16 bytes.
  std::array<std::string, kPartySize> opponent;
  // Own rows: the name left-aligned in 16 bytes, then the short class name.
  std::array<std::string, kPartySize> own;
  // The same rows in their two parts, so that a picture can set the class apart from a name that
  // fills all 16 bytes: the short class name and the padded name.
  std::array<std::string, kPartySize> opponent_class, opponent_name, own_name, own_class;
};
PairingBoardTexts PairingTexts(const GameState& state);

// The board in words (CP932), as a screen reader says the picture: both line-ups, then every
// pairing drawn so far and how it ended, followed as the board is drawn:
//   "相手 赤の隊：先鋒 アルス（戦士）、…。味方 青の隊：先鋒 …。
//    第1戦 相手の先鋒 アルス 対 味方の先鋒 ボブ：味方の勝ち。第2戦 …：対戦中。"
class PairingBoardWords {
 public:
  // A new board: the line-ups of the state's two parties, no pairing yet.
  void Start(const GameState& state);
  // The pairing line between the two rows (a board redraws the last one when its bout ends).
  void Pairing(int opponent_row, int own_row);
  // The cross over a beaten warrior: row, and column 0 for the opponent's side, 1 for the own.
  void Beaten(int row, int column);
  std::string Text() const;

 private:
  struct Fight {
    int opponent_row = 0, own_row = 0;
    int beaten_column = -1;  // -1 while it is fought
  };
  std::string opponent_party_, own_party_;
  std::array<WarriorSlot, kPartySize> opponent_{}, own_{};
  std::vector<Fight> fights_;
};

// An opponent entry as the choice list shows it: the label filled up with spaces to 30 bytes, then
// " (" + file name + ")".
std::string OpponentChoiceText(const OpponentEntry& entry);

}  // namespace torvo
