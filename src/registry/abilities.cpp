/*
 * Moves points between the six abilities of combatant 0, keeping their sum, and builds the ability
 * and class captions.
 */
#include "registry/abilities.h"
#include "state/sjis_literal.h"

namespace torvo {

namespace {

constexpr std::array<const char*, 6> kAbilityLabels = {"攻撃力"_sj, "防御力"_sj, "体力"_sj,
                                                       "知力"_sj,   "素早さ"_sj, "魔法力"_sj};

}  // namespace

std::string_view AbilityLabel(int index) { return kAbilityLabels[index]; }

std::string ClassLabel(std::int32_t class_code) {
  return std::string("この能力のクラスは『"_sj) + std::string(ClassName(class_code)) + "』になります"_sj;
}

void RaiseAbility(GameState& state, int k) {
  AbilitySet& a = state.combatant_ability[0];
  for (int i = 0; i < AbilitySet::kAbilities; ++i) {
    // Checked before each transfer, so k stops exactly at the cap: from 158, with every other
    // ability above 0, it takes two points and the later indices lose none.
    if (a[k] >= kAbilityMax) break;
    if (i == k) continue;
    if (a[i] > 0) {
      a[i] -= 1;
      a[k] += 1;
    }
  }
  // The class is derived from the abilities, so it follows the moves.
  ComputeClass(state, 0);
}

void LowerAbility(GameState& state, int k) {
  AbilitySet& a = state.combatant_ability[0];
  for (int i = 0; i < AbilitySet::kAbilities; ++i) {
    if (a[k] <= 0) break;
    if (i == k) continue;
    if (a[i] < kAbilityMax) {
      a[i] += 1;
      a[k] -= 1;
    }
  }
  ComputeClass(state, 0);
}

}  // namespace torvo
