#include "arena/combat_rules.h"

#include <algorithm>

namespace torvo {

namespace {

// A favoured class against the classes it beats; the other class's spells deal 1 + Next(range).
struct FavouredRow {
  std::int32_t favoured;
  std::array<std::int32_t, 3> against;
  int count;
  std::uint32_t spell_range;
};

constexpr FavouredRow kMatchUps[] = {
    {5, {1}, 1, 3},          // 僧侶 over 幻術師
    {9, {14, 10, 7}, 3, 3},  // くのいち over 侍, 武闘家, 仙人
    {13, {3, 10}, 2, 2},     // 魔導騎士 over 黒魔導師, 武闘家
    {12, {3, 1}, 2, 3},      // 騎士 over 黒魔導師, 幻術師
};

// Class codes are 0..15; the match-ups as a table indexed by attacker and defender class.
constexpr int kClassCount = 16;
using PairingTable = std::array<std::array<Pairing, kClassCount>, kClassCount>;

// A pair named twice (in either order) would make the result depend on the order of the rows;
// it stops the build instead.
constexpr void Enter(PairingTable& table, std::int32_t attacker, std::int32_t defender,
                     Pairing pairing) {
  if (table[attacker][defender].standing != Standing::kNone) throw "a match-up pair named twice";
  table[attacker][defender] = pairing;
}

constexpr PairingTable BuildPairings() {
  PairingTable table{};
  for (const FavouredRow& m : kMatchUps) {
    for (int i = 0; i < m.count; ++i) {
      Enter(table, m.favoured, m.against[i], {Standing::kFavoured, 0});
      Enter(table, m.against[i], m.favoured, {Standing::kUnfavoured, m.spell_range});
    }
  }
  return table;
}

constexpr PairingTable kPairings = BuildPairings();

// What the rules read of one attacker facing one defender. Within a bout only hp and mp change,
// and neither is held here, so one exchange serves every trial of a tactic choice.
struct Exchange {
  Pairing pairing;
  std::int32_t at, in;  // the attacker's
  std::int32_t defender_df, defender_in, defender_dx;
  bool defender_faster;       // only then is the dodge drawn
  std::int32_t dodge_chance;  // in ten
};

Exchange ExchangeOf(const AbilitySet& att, const AbilitySet& def) {
  Exchange x{.pairing = PairingOf(att.class_code, def.class_code),
             .at = att.at,
             .in = att.in,
             .defender_df = def.df,
             .defender_in = def.in,
             .defender_dx = def.dx,
             .defender_faster = def.dx > att.dx,
             .dodge_chance = 0};
  if (x.defender_faster) {
    // The dodge chance grows with the defender's lead in agility: 0..9 in ten. Agility -1 (only
    // a damaged roster file holds negative values) would divide by zero: no dodge, same draw.
    const std::int32_t divisor = def.dx + 1;
    x.dodge_chance = divisor > 0 ? ((def.dx - att.dx) * 10) / divisor : 0;
  }
  return x;
}

std::int32_t Draw(GameRandom& random, std::int32_t n) {
  return static_cast<std::int32_t>(random.Next(static_cast<std::uint32_t>(n)));
}

std::int32_t FavouredDamage(GameRandom& random) { return 10 + Draw(random, 30); }

inline std::int32_t StrikeDamage(GameRandom& random, const Exchange& x, std::int32_t power,
                                 std::int32_t counter) {
  if (x.pairing.standing == Standing::kFavoured) return FavouredDamage(random);
  if (x.pairing.standing == Standing::kUnfavoured) return 0;
  std::int32_t base = counter != 0 ? x.defender_dx + 1 : kStrikeMultiplier * power;
  base = base + x.at - x.defender_df;
  if (base < 2) base = 2;
  std::int32_t damage = (base + Draw(random, base / 2)) / 4;
  if (damage < 2) damage = 2;
  if (x.defender_faster && Draw(random, 10) < x.dodge_chance) damage = 0;
  // A dodged strike still grazes one time in four.
  if (damage == 0 && Draw(random, 4) == 0) damage = 2;
  return damage;
}

// A spell of the given level (at least 1).
inline std::int32_t SpellDamage(GameRandom& random, const Exchange& x, int level,
                                std::int32_t power, std::int32_t counter) {
  if (x.pairing.standing == Standing::kFavoured) return FavouredDamage(random);
  if (x.pairing.standing == Standing::kUnfavoured)
    return 1 + Draw(random, static_cast<std::int32_t>(x.pairing.spell_range));
  std::int32_t base = counter != 0 ? x.defender_dx + 1 : kSpellPower[level] * power;
  if (base <= 0) base = 1;
  base = base + x.in - x.defender_in;
  if (base < 2) base = 2;
  std::int32_t damage = (base + Draw(random, base / 2)) / 4;
  return std::max(damage, 3);
}

}  // namespace

Pairing PairingOf(std::int32_t attacker_class, std::int32_t defender_class) {
  const auto in_range = [](std::int32_t c) { return c >= 0 && c < kClassCount; };
  if (!in_range(attacker_class) || !in_range(defender_class)) return {};
  return kPairings[attacker_class][defender_class];
}

void ClampCombatantValues(std::array<AbilitySet, 2>& combatants) {
  for (AbilitySet& a : combatants) {
    if (a.hp < 0) a.hp = 0;
    if (a.mp < 0) a.mp = 0;
  }
}

std::int32_t PhysicalDamage(const AbilitySet& attacker, const AbilitySet& defender,
                            GameRandom& random, std::int32_t power, std::int32_t counter) {
  return StrikeDamage(random, ExchangeOf(attacker, defender), power, counter);
}

std::int32_t MagicDamage(const AbilitySet& attacker, const AbilitySet& defender,
                         GameRandom& random, std::int32_t power, std::int32_t counter) {
  const int level = SpellLevelFor(attacker.mp);
  if (level == 0) return 0;
  return SpellDamage(random, ExchangeOf(attacker, defender), level, power, counter);
}

std::array<ActionChoice, kCombatActions.size()> UsableActions(const AbilitySet& warrior) {
  constexpr CombatantBoost kFresh{};
  std::array<ActionChoice, kCombatActions.size()> choices{};
  for (std::size_t i = 0; i < kCombatActions.size(); ++i) {
    const CombatAction& a = kCombatActions[i];
    ActionChoice& c = choices[i];
    c.action = a;
    bool summoned = true;
    if (a.summon == Summon::kWarGod) {
      c.summon_cost = kWarGodCost;
      summoned = CanSummonWarGod(warrior, kFresh);
    } else if (a.summon == Summon::kSpirit) {
      c.summon_cost = kSpiritCost;
      summoned = CanSummonSpirit(warrior, kFresh);
    }
    if (a.level > 0) c.spell_cost = kSpellCost[static_cast<std::size_t>(a.level - 1)];
    c.usable = summoned && SpellLevelFor(warrior.mp - c.summon_cost) >= a.level;
  }
  return choices;
}

int ChooseTactic(const AbilitySet& me, const CombatantBoost& boost, const AbilitySet& other,
                 GameRandom& generator) {
  if (me.mp < kStrikeOnlyBelowMp) return kStrike;
  const std::int32_t power = boost.war_god + 1;
  const std::int32_t c = boost.counter;
  const bool spirit = CanSummonSpirit(me, boost);
  const bool war_god = CanSummonWarGod(me, boost);

  // The trials draw from a copy of the generator, stored back once they are done, and spend a
  // copy of the magic points.
  const Exchange x = ExchangeOf(me, other);
  GameRandom random = generator;
  // One trial of a casting plan: the given spell while mp affords one, else the plain strike.
  auto spell_step = [&](std::int32_t& mp, std::int32_t spell_power, std::int32_t spell_counter) {
    const int level = SpellLevelFor(mp);
    if (level < 1) return StrikeDamage(random, x, power, c);
    const std::int32_t damage = SpellDamage(random, x, level, spell_power, spell_counter);
    mp -= kSpellCost[level - 1];
    return damage;
  };

  std::array<std::int32_t, 6> score{};
  if (spirit)
    for (int t = 0; t < 3; ++t) score[0] += StrikeDamage(random, x, power, 1);
  if (war_god)
    for (int t = 0; t < 3; ++t) score[1] += StrikeDamage(random, x, 2, c);
  for (int t = 0; t < 4; ++t) score[2] += StrikeDamage(random, x, power, c);
  if (spirit) {
    std::int32_t mp = me.mp - kSpiritCost;
    for (int t = 0; t < 3; ++t) score[3] += spell_step(mp, power, 1);
  }
  if (war_god) {
    std::int32_t mp = me.mp - kWarGodCost;
    for (int t = 0; t < 3; ++t) score[4] += spell_step(mp, 2, c);
  }
  std::int32_t mp = me.mp;
  for (int t = 0; t < 4; ++t) score[5] += spell_step(mp, power, c);
  generator = random;

  constexpr int kResult[6] = {kSummonSpirit, kSummonWarGod, kStrike,
                              kSummonSpirit, kSummonWarGod, kSpell};
  int best = 0;
  std::int32_t best_score = 0;
  for (int plan = 0; plan < 6; ++plan) {
    if (score[plan] > best_score) {
      best_score = score[plan];
      best = plan;
    }
  }
  return kResult[best];
}

}  // namespace torvo
