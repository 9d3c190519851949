/*
 * Checks abilities against the rules, words the findings, and moves points between the abilities
 * of combatant 0. IrregularityOf judges one set; IrregularWarriors runs it over a party, and the
 * text functions join what it found into one line. RaiseAbility and LowerAbility keep the sum
 * unchanged, since each point given to one ability is taken from another.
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
  return std::string("この能力のクラスは『"_sj) + std::string(ClassName(class_code)) +
         "』になります"_sj;
}

// The first broken rule is the one reported: range, then total, then class. A set wrong in several
// ways gives one answer.
Irregularity IrregularityOf(const AbilitySet& a) {
  std::int64_t sum = 0;
  for (int j = 0; j < AbilitySet::kAbilities; ++j) {
    if (a[j] < 0 || a[j] > kAbilityMax) return Irregularity::kOutOfRange;
    sum += a[j];
  }
  if (sum != kAbilityTotal) return Irregularity::kWrongTotal;
  if (a.class_code != ClassCodeOf(a)) return Irregularity::kWrongClass;
  return Irregularity::kNone;
}

// The limits are spelled out in these texts, so a change to kAbilityMax or kAbilityTotal must be
// made here too.
std::string_view IrregularityText(Irregularity what) {
  switch (what) {
    case Irregularity::kNone:
      return {};
    case Irregularity::kOutOfRange:
      return "能力が０～１６０の外です"_sj;
    case Irregularity::kWrongTotal:
      return "能力の合計が２００ではありません"_sj;
    case Irregularity::kWrongClass:
      return "クラスが能力と合いません"_sj;
  }
  return {};
}

std::string_view IrregularPartyText() { return "規定外の戦士がいます"_sj; }

std::vector<IrregularWarrior> IrregularWarriors(std::span<const WarriorSlot> party) {
  std::vector<IrregularWarrior> found;
  for (std::size_t p = 0; p < party.size(); ++p) {
    // The index in the party becomes the warrior's position, so the whole party must be passed in
    // order.
    const Irregularity what = IrregularityOf(party[p].ability);
    if (what != Irregularity::kNone)
      found.push_back({static_cast<int>(p), std::string(FieldText(party[p].name)), what});
  }
  return found;
}

std::string IrregularWarriorText(const IrregularWarrior& warrior) {
  return std::string(PositionName(warrior.position)) + " " + warrior.name + "（"_sj +
         std::string(IrregularityText(warrior.what)) + "）"_sj;
}

std::string IrregularWarriorsText(std::span<const IrregularWarrior> found) {
  std::string text;
  for (std::size_t i = 0; i < found.size(); ++i)
    text += (i ? "、"_sj : std::string()) + IrregularWarriorText(found[i]);
  return text;
}

std::string IrregularPartyLine(std::span<const IrregularWarrior> found) {
  if (found.empty()) return {};
  return std::string(IrregularPartyText()) + "："_sj + IrregularWarriorsText(found);
}

// Takes one point from each other ability above zero until the maximum is reached: with k 0, 50 30
// 0 40 40 40 becomes 54 29 0 39 39 39.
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

// Not an exact undo of RaiseAbility: 54 29 0 39 39 39 lowered at k 0 gives 49 30 1 40 40 40,
// because the zero gains a point too.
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
