// The rules of one exchange in a bout: strikes, spells, class match-ups, dodges and the tactic
// choice. They take the two combatants (the game state's combatant_ability, the attacker's
// summons in combatant_boost) and the generator (state.random in a bout), and draw from it in a
// fixed order: the tactic simulations and the real actions share the one generator, so every draw
// taken or skipped changes the rest of the bout.
#pragma once

#include <array>
#include <cstdint>

#include "state/game_state.h"

namespace torvo {

// Entries 0..2: magic points paid for a spell of level 1..3; entry 3: the war-god summon.
inline constexpr std::array<std::int32_t, 4> kSpellCost = {1, 3, 6, 15};
// Entries 1..3: multiplier of a spell of level 1..3; entry 0: the spirit summon's cost.
inline constexpr std::array<std::int32_t, 4> kSpellPower = {10, 10, 30, 60};
inline constexpr std::int32_t kStrikeMultiplier = 15;
inline constexpr std::int32_t kStrikeOnlyBelowMp = 3;

// The two summons: what they cost in magic points and the intelligence they need. The war god
// doubles the power of the side's strikes and spells; the spirit turns its counter-attack on.
inline constexpr std::int32_t kWarGodCost = kSpellCost[3];
inline constexpr std::int32_t kWarGodIntelligence = 30;
inline constexpr std::int32_t kSpiritCost = kSpellPower[0];
inline constexpr std::int32_t kSpiritIntelligence = 35;

enum Tactic : int { kStrike = 0, kSpell = 1, kSummonWarGod = 2, kSummonSpirit = 3 };

// How a class fares against another. A favoured attacker's strikes and spells deal 10 + Next(30);
// an unfavoured one's strikes deal 0 and its spells 1 + Next(spell_range).
enum class Standing { kNone, kFavoured, kUnfavoured };

struct Pairing {
  Standing standing = Standing::kNone;
  std::uint32_t spell_range = 0;  // for kUnfavoured
};

// The class match-ups: kNone for any pair outside them, class codes outside 0..15 included.
Pairing PairingOf(std::int32_t attacker_class, std::int32_t defender_class);

// The spell level mp affords: the number of the three thresholds (three times each level's cost:
// 3, 9, 18) that mp reaches. They rise with the level, so reaching one means reaching those below.
static_assert(kSpellCost[0] < kSpellCost[1] && kSpellCost[1] < kSpellCost[2]);
constexpr int SpellLevelFor(std::int32_t mp) {
  return (mp >= kSpellCost[0] * 3) + (mp >= kSpellCost[1] * 3) + (mp >= kSpellCost[2] * 3);
}

// Whether a warrior with these values may call the war god or the spirit on its turn: not
// called yet, the cost in magic points and the intelligence reached (each met exactly counts).
constexpr bool CanSummonWarGod(std::int32_t mp, std::int32_t in, const CombatantBoost& boost) {
  return boost.war_god == 0 && mp >= kWarGodCost && in >= kWarGodIntelligence;
}
constexpr bool CanSummonSpirit(std::int32_t mp, std::int32_t in, const CombatantBoost& boost) {
  return boost.counter == 0 && mp >= kSpiritCost && in >= kSpiritIntelligence;
}
constexpr bool CanSummonWarGod(const AbilitySet& a, const CombatantBoost& boost) {
  return CanSummonWarGod(a.mp, a.in, boost);
}
constexpr bool CanSummonSpirit(const AbilitySet& a, const CombatantBoost& boost) {
  return CanSummonSpirit(a.mp, a.in, boost);
}

// The actions of a turn as the odds show them: a strike or a spell, as it is or right after one
// summon. A summon is a turn of its own and pays its cost first, so the spells after it are those
// the magic points left afford.
enum class Summon { kNone, kWarGod, kSpirit };

struct CombatAction {
  int level = 0;  // 0 a strike; 1..3 a spell of that level (after the spirit: any level from 1)
  Summon summon = Summon::kNone;
  constexpr std::int32_t power() const { return summon == Summon::kWarGod ? 2 : 1; }
  constexpr bool counter() const { return summon == Summon::kSpirit; }
  constexpr bool operator==(const CombatAction&) const = default;
};

// After the spirit the counter-attack base replaces both power and level, so one row stands for
// every spell level.
inline constexpr std::array<CombatAction, 10> kCombatActions = {{
    {0, Summon::kNone},
    {0, Summon::kWarGod},
    {0, Summon::kSpirit},
    {1, Summon::kNone},
    {2, Summon::kNone},
    {3, Summon::kNone},
    {1, Summon::kWarGod},
    {2, Summon::kWarGod},
    {3, Summon::kWarGod},
    {1, Summon::kSpirit},
}};

struct ActionChoice {
  CombatAction action;
  std::int32_t summon_cost = 0;  // paid on the turn before
  std::int32_t spell_cost = 0;   // paid for the spell of the action's level (0 for a strike)
  bool usable = false;
};

// Each action of kCombatActions for a warrior at full values, before any summon: usable when its
// summon may be called and, for a spell, when the magic points left after the summon reach the
// action's level (a warrior casts at the level its magic points give, and every level below it is
// reached as casting spends them). With 18 magic points the war god leaves 3: level 1 only.
std::array<ActionChoice, kCombatActions.size()> UsableActions(const AbilitySet& warrior);

// Any negative hp or mp of either combatant becomes 0 (before the gauges are drawn).
inline void ClampCombatantValues(std::array<AbilitySet, 2>& combatants) {
  for (AbilitySet& a : combatants) {
    a.hp = a.hp < 0 ? 0 : a.hp;
    a.mp = a.mp < 0 ? 0 : a.mp;
  }
}

// The range of a draw whose range is only known at run time, reduced by two multiplications
// instead of a division: Reduce(q) == q % n for every quotient the generator gives (q below 65536)
// and every n from 1 up. With magic = ceil(2^32 / n), the low 32 bits of magic * q are the
// fraction of q / n to 32 bits, and that times n, shifted down 32 bits, is the remainder; this is
// exact for every q below 2^16 and n up to 2^16 (Lemire, Kaser and Kurz, "Faster remainder by
// direct computation", 2019). A range above 65536 leaves every quotient as it is, as 65536 does.
struct DrawRange {
  std::uint32_t n = 1;
  std::uint32_t magic = 0;  // 0 for n = 1: every remainder is 0

  static constexpr DrawRange Of(std::uint32_t range) {
    const std::uint32_t n = range > 65536u ? 65536u : range;
    return {n, n <= 1 ? 0u : 0xFFFFFFFFu / n + 1u};
  }
  constexpr std::uint32_t Reduce(std::uint32_t q) const {
    return static_cast<std::uint32_t>((std::uint64_t{magic * q} * n) >> 32);
  }
};

// A strike or a spell of one kind (its power, its counter, a spell's level) between two given
// warriors: its base after every clamp, and the range of its draw (half the base).
struct Hit {
  std::int32_t base = 2;
  DrawRange half = DrawRange::Of(1);
};

// What the rules read of one attacker facing one defender. Within a bout only hp and mp change,
// and neither is held here, so the bout engine works it out once a bout for each side and every
// action and every trial of a tactic choice reads it.
struct Exchange {
  Pairing pairing;
  DrawRange unfavoured_spell;   // 1 + a draw in the match-up's spell range
  std::int32_t at = 0, in = 0;  // the attacker's
  std::int32_t defender_df = 0, defender_in = 0, defender_dx = 0;
  bool defender_faster = false;   // only then is the dodge drawn
  std::int32_t dodge_chance = 0;  // in ten
  // By the kind of the attack, HitKind(power, counter): strikes[kind], spells[kind][level - 1].
  // With the counter-attack neither power nor level counts: its three spells are one.
  std::array<Hit, 3> strikes;
  std::array<std::array<Hit, 3>, 3> spells;
};

// 0 and 1 for power 1 and 2, 2 with the counter-attack (power 1 or 2, counter 0 or 1).
constexpr int HitKind(std::int32_t power, std::int32_t counter) {
  return counter != 0 ? 2 : power - 1;
}

// The exchange of attacker facing defender, from their values as a bout loads them.
Exchange ExchangeOf(const AbilitySet& attacker, const AbilitySet& defender);

// Damage of a strike by attacker on defender. power is 1 or 2; a non-zero counter uses the
// defender's agility as base. Moves nothing but the generator.
std::int32_t PhysicalDamage(const AbilitySet& attacker, const AbilitySet& defender,
                            GameRandom& random, std::int32_t power, std::int32_t counter);

// Damage of a spell at the level the attacker's magic points afford (SpellLevelFor); 0 (no draw)
// when that level is 0. The caller pays.
std::int32_t MagicDamage(const AbilitySet& attacker, const AbilitySet& defender, GameRandom& random,
                         std::int32_t power, std::int32_t counter);

// The same with the exchange of the two worked out already: power 1 or 2, counter 0 or 1, as a
// bout's summons give them.
std::int32_t StrikeDamage(const Exchange& x, GameRandom& random, std::int32_t power,
                          std::int32_t counter);
// The spell at the level mp affords, 0 (no draw) when that level is 0. The caller pays.
std::int32_t SpellDamage(const Exchange& x, std::int32_t mp, GameRandom& random, std::int32_t power,
                         std::int32_t counter);

// The action of warrior me against other this turn (a Tactic), given me's summons so far (boost).
// Scores six plans by simulated trials, which move the generator and nothing else.
int ChooseTactic(const AbilitySet& me, const CombatantBoost& boost, const AbilitySet& other,
                 GameRandom& random);
// The same from the exchange of me against other and me's magic points now.
int ChooseTactic(const Exchange& x, std::int32_t mp, const CombatantBoost& boost,
                 GameRandom& random);

}  // namespace torvo
