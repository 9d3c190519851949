#include "registry/abilities.h"

namespace torvo {

namespace {

constexpr std::array<const char*, 16> kClassNames = {
    "戦士",   "幻術師",   "風使い", "黒魔導師", "超兄貴", "僧侶",     "盗賊", "仙人",
    "狂戦士", "くのいち", "武闘家", "忍者",     "騎士",   "魔導騎士", "侍",   "聖者"};

constexpr std::array<const char*, 6> kAbilityLabels = {"攻撃力", "防御力", "体力",
                                                       "知力",   "素早さ", "魔法力"};

}  // namespace

std::string_view ClassName(std::int32_t class_code) { return kClassNames[class_code & 15]; }

std::string_view AbilityLabel(int index) { return kAbilityLabels[index]; }

std::string ClassLabel(std::int32_t class_code) {
  return std::string("この能力のクラスは『") + std::string(ClassName(class_code)) + "』になります";
}

void RaiseAbility(GameState& state, int k) {
  AbilitySet& a = state.combatant_ability[0];
  for (int i = 0; i < AbilitySet::kAbilities; ++i) {
    if (a[k] >= kAbilityMax) break;
    if (i == k) continue;
    if (a[i] > 0) {
      a[i] -= 1;
      a[k] += 1;
    }
  }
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
