// The exact odds of one exchange between two warriors of the warrior table: what a strike or a
// spell deals, and how likely k of them knock the other out from full hit points.
//
// The odds follow the draws of PhysicalDamage and MagicDamage (arena/combat_rules.h) step by step,
// with every Next(n) taken as uniform over 0..n-1, so each probability is an exact sum over the
// draws and nothing is sampled. Warriors are named by table slot (0..9 the roster, 10..14 the
// opponent party) and fight with the values LoadCombatant gives them: their six abilities as the
// slot holds them (full hp and mp) and the class derived from those abilities.
//
// The two summons deal no damage themselves; what they change is a parameter here: after the
// war-god summon the side's power is 2, after the spirit summon its counter-attack is on (the base
// is then the defender's agility + 1 and power no longer matters).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "arena/combat_rules.h"
#include "state/game_state.h"
#include "state/run_control.h"

namespace torvo {

struct DamageDistribution {
  // probability[x]: the chance of dealing exactly x points; sums to 1. Empty never: an action
  // that deals nothing for sure is {1.0}.
  std::vector<double> probability;
  // Parts of the probability coming from a dodge: dodged outright (0 points), and dodged but
  // grazed (2 points). Both are already inside probability[0] and probability[2].
  double dodge = 0;
  double graze = 0;
  // How the two classes meet (PairingOf): a match-up replaces the whole damage formula.
  Standing match_up = Standing::kNone;

  double mean() const;
  // The smallest and largest damage of non-zero probability.
  int min() const;
  int max() const;
  // probability[x], or 0 outside the vector.
  double at(int damage) const;
};

// How the warriors in the two slots meet, by the classes derived from their abilities.
Pairing SlotPairing(const GameState& state, int attacker_slot, int defender_slot);

// The match-up of the two classes as the strategy room words it (CP932): "相性：有利（打撃も魔法も
// 10～39）", "相性：不利（打撃は0、魔法は1～3）" with the pairing's spell range, or "相性：なし".
std::string MatchUpText(const Pairing& pairing);

// The strategy room's name of an action (CP932): "打撃", "魔法 Lv3（闘神召喚後）",
// "魔法（精霊召喚後）".
std::string ActionName(const CombatAction& action);

// One strike of the warrior in attacker_slot on the one in defender_slot. power is 1 or 2
// (2 after the war-god summon); counter true after the spirit summon.
DamageDistribution StrikeOdds(const GameState& state, int attacker_slot, int defender_slot,
                              int power, bool counter);

// One spell of the given level (1..3) by attacker_slot on defender_slot, whether or not the
// attacker's magic points reach that level now (UsableActions tells).
DamageDistribution SpellOdds(const GameState& state, int attacker_slot, int defender_slot,
                             int level, int power, bool counter);

// The strike or spell of one action of kCombatActions, with its summon's power and counter.
DamageDistribution ActionOdds(const GameState& state, int attacker_slot, int defender_slot,
                              const CombatAction& action);

// chance[k] for k = 0..max_actions: the chance that k actions, each dealing damage by the given
// distribution independently, take a defender from full_hp to 0 or below. chance[0] is 1 only
// when full_hp <= 0. Exact convolution, capped at full_hp.
std::vector<double> KnockOutChance(const DamageDistribution& damage, int full_hp, int max_actions);

// The same odds as the game really deals them. The exact figures above take every draw as
// independent of the one before; the game's generator is not made so (a dodge draw taken right
// after a spread draw leans with it), so the real engine is asked as well: many bouts between the
// two warriors, each seeded from (base_seed, bout), and every strike and spell the attacker deals
// the defender in them is counted under its action of kCombatActions. The attacker is side 0 of
// the bouts, as an own warrior is, unless it is an opponent (slots 10..14) meeting a roster
// warrior; then it is side 1.
struct MeasuredDamage {
  std::int64_t actions = 0;
  double sum = 0;
  double sum_sq = 0;
  double mean() const;
  // The 95% interval of the mean (normal, from the spread of the damages); the whole line when
  // fewer than two actions were seen.
  std::array<double, 2> interval() const;
};

struct MeasuredOdds {
  std::array<MeasuredDamage, kCombatActions.size()> by_action{};  // as kCombatActions
  std::int64_t bouts = 0;
  bool cancelled = false;
};

// The row of kCombatActions an action dealt with this spell level (0 a strike), power and
// counter-attack falls under; -1 for none.
int ActionRow(int level, int power, bool counter);

MeasuredOdds MeasureDamage(const GameState& state, int attacker_slot, int defender_slot, int bouts,
                           int threads, std::uint32_t base_seed, RunControl* control = nullptr);

// The measured column as the strategy room and torvo-cli odds show it: this many bouts, seeded
// from this base seed (unless torvo-cli --seed gives another), so that the same pair gives the
// same figures every time and in both.
inline constexpr int kMeasuredBouts = 2000;
inline constexpr std::uint32_t kMeasuredSeed = 1;

}  // namespace torvo
