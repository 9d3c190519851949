// The arena's pairing picture: both line-ups side by side, the pairing line of the bout in the ring
// and a cross over every beaten warrior. Texts and geometry; the screen paints them.
#pragma once

#include <array>
#include <string>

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

// An opponent entry as the choice list shows it: the label filled up with spaces to 30 bytes, then
// " (" + file name + ")".
std::string OpponentChoiceText(const OpponentEntry& entry);

}  // namespace torvo
