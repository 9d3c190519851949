// Abilities and the point moves that keep the sum of six abilities unchanged.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "state/classes.h"
#include "state/game_state.h"

namespace torvo {

inline constexpr std::int32_t kAbilityMax = 160;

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
