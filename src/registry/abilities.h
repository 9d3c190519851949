// Abilities and the point moves that keep the sum of six abilities unchanged.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "state/classes.h"
#include "state/game_state.h"

namespace torvo {

inline constexpr std::int32_t kAbilityMax = 160;
// What the six abilities of every registered warrior add up to.
inline constexpr std::int32_t kAbilityTotal = 200;

// Why no registration could make a warrior: registration keeps each ability within 0..160 and
// their sum at 200, and derives the class from them. Party files and records are played as they
// stand whatever they hold; the places that show such a warrior say so.
enum class Irregularity {
  kNone,
  kOutOfRange,  // an ability below 0 or above 160
  kWrongTotal,  // the six do not sum to 200
  kWrongClass,  // the class code does not follow from the abilities
};
Irregularity IrregularityOf(const AbilitySet& a);
// The reason for one warrior (CP932), "" for kNone.
std::string_view IrregularityText(Irregularity what);
// What every list says of a party holding such a warrior (CP932): "規定外の戦士がいます".
std::string_view IrregularPartyText();

// A warrior of a party that no registration could make.
struct IrregularWarrior {
  int position = 0;  // 0..4 in bout order
  std::string name;  // CP932
  Irregularity what = Irregularity::kNone;
};
// The warriors of a party of five (bout order) that no registration could make.
std::vector<IrregularWarrior> IrregularWarriors(std::span<const WarriorSlot> party);
// One of them as the lists name it (CP932): "先鋒 アルス（能力の合計が２００ではありません）".
std::string IrregularWarriorText(const IrregularWarrior& warrior);
// Each of them so named, joined by "、" (CP932).
std::string IrregularWarriorsText(std::span<const IrregularWarrior> found);
// What a list says of one party's such warriors (CP932): IrregularPartyText(), "：" and
// IrregularWarriorsText; "" when there are none.
std::string IrregularPartyLine(std::span<const IrregularWarrior> found);

// Ability labels by index 0..5 ("攻撃力" .. "魔法力"), CP932.
std::string_view AbilityLabel(int index);
// "この能力のクラスは『" + class name + "』になります".
std::string ClassLabel(std::int32_t class_code);

// One press of "≫" on ability k of combatant_ability[0]: takes one point from each other ability
// that has one, lower indices first, until k reaches 160; then derives the class again.
void RaiseAbility(GameState& state, int k);
// One press of "≪": gives one point to each other ability below 160, lower indices first, until
// k reaches 0; then derives the class again.
void LowerAbility(GameState& state, int k);

}  // namespace torvo
