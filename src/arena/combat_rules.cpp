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

template <typename Random>
std::int32_t Draw(Random& random, std::int32_t n) {
  return static_cast<std::int32_t>(random.Next(static_cast<std::uint32_t>(n)));
}

// The damage of a hit: the base and a draw in half of it, a quarter of their sum (which is never
// negative: the base is at least 2).
template <typename Random>
inline std::int32_t HitDamage(Random& random, const Hit& hit) {
  return static_cast<std::int32_t>(
      (static_cast<std::uint32_t>(hit.base) + hit.half.Reduce(random.Step())) / 4);
}

// The ranges of the hits of warriors a registration makes (half a base of at most 255), made once.
constexpr auto kSmallRanges = [] {
  std::array<DrawRange, 128> ranges{};
  for (std::uint32_t n = 0; n < ranges.size(); ++n) ranges[n] = DrawRange::Of(n);
  return ranges;
}();

constexpr Hit HitOf(std::int32_t base) {
  if (base < 2) base = 2;
  const auto half = static_cast<std::uint32_t>(base / 2);
  return {base, half < kSmallRanges.size() ? kSmallRanges[half] : DrawRange::Of(half)};
}

constexpr Hit StrikeHit(const Exchange& x, std::int32_t power, std::int32_t counter) {
  const std::int32_t base = counter != 0 ? x.defender_dx + 1 : kStrikeMultiplier * power;
  return HitOf(base + x.at - x.defender_df);
}

constexpr Hit SpellHit(const Exchange& x, int level, std::int32_t power, std::int32_t counter) {
  std::int32_t base = counter != 0 ? x.defender_dx + 1 : kSpellPower[level] * power;
  if (base <= 0) base = 1;
  return HitOf(base + x.in - x.defender_in);
}

template <typename Random>
std::int32_t FavouredDamage(Random& random) {
  return 10 + Draw(random, 30);
}

// A strike of the formula (neither side favoured).
template <typename Random>
inline std::int32_t PlainStrike(Random& random, const Exchange& x, const Hit& hit) {
  std::int32_t damage = HitDamage(random, hit);
  if (damage < 2) damage = 2;
  if (x.defender_faster && Draw(random, 10) < x.dodge_chance) {
    damage = 0;
    // A dodged strike still grazes one time in four.
    if (Draw(random, 4) == 0) damage = 2;
  }
  return damage;
}

template <typename Random>
inline std::int32_t PlainSpell(Random& random, const Hit& hit) {
  return std::max(HitDamage(random, hit), 3);
}

template <Standing kStanding, typename Random>
inline std::int32_t StrikeBy(Random& random, const Exchange& x, const Hit& hit) {
  if constexpr (kStanding == Standing::kFavoured) return FavouredDamage(random);
  if constexpr (kStanding == Standing::kUnfavoured) return 0;
  return PlainStrike(random, x, hit);
}

template <Standing kStanding, typename Random>
inline std::int32_t SpellBy(Random& random, const Exchange& x, const Hit& hit) {
  if constexpr (kStanding == Standing::kFavoured) return FavouredDamage(random);
  if constexpr (kStanding == Standing::kUnfavoured)
    return 1 + static_cast<std::int32_t>(x.unfavoured_spell.Reduce(random.Step()));
  return PlainSpell(random, hit);
}

template <typename Random>
std::int32_t Strike(Random& random, const Exchange& x, const Hit& hit) {
  switch (x.pairing.standing) {
    case Standing::kFavoured:
      return StrikeBy<Standing::kFavoured>(random, x, hit);
    case Standing::kUnfavoured:
      return StrikeBy<Standing::kUnfavoured>(random, x, hit);
    default:
      return StrikeBy<Standing::kNone>(random, x, hit);
  }
}

template <typename Random>
std::int32_t Spell(Random& random, const Exchange& x, const Hit& hit) {
  switch (x.pairing.standing) {
    case Standing::kFavoured:
      return SpellBy<Standing::kFavoured>(random, x, hit);
    case Standing::kUnfavoured:
      return SpellBy<Standing::kUnfavoured>(random, x, hit);
    default:
      return SpellBy<Standing::kNone>(random, x, hit);
  }
}

// The spell levels of a casting plan's four trials from mp magic points, two bits a trial (0: the
// magic points left afford none, a strike instead), each trial paying its level's cost. Magic
// points only fall, so from 36 up every trial casts at level 3.
constexpr int kCastingPlanMp = 36;
constexpr auto kCastingLevels = [] {
  std::array<std::uint8_t, kCastingPlanMp + 1> levels{};
  for (int mp = 0; mp <= kCastingPlanMp; ++mp) {
    std::int32_t left = mp;
    for (int t = 0; t < 4; ++t) {
      const int level = SpellLevelFor(left);
      levels[mp] = static_cast<std::uint8_t>(levels[mp] | level << 2 * t);
      if (level > 0) left -= kSpellCost[level - 1];
    }
  }
  return levels;
}();

// A striking plan: kTrials strikes of one hit.
template <int kTrials, Standing kStanding, typename Random>
inline std::int32_t StrikingPlan(Random& random, const Exchange& x, const Hit& hit) {
  std::int32_t score = 0;
#pragma GCC unroll 4
  for (int t = 0; t < kTrials; ++t) score += StrikeBy<kStanding>(random, x, hit);
  return score;
}

// A casting plan from mp magic points: kTrials spells of the kind of spells (its levels) while the
// magic points afford one, else the strike.
template <int kTrials, Standing kStanding, typename Random>
inline std::int32_t CastingPlan(Random& random, const Exchange& x, std::int32_t mp,
                                const std::array<Hit, 3>& spells, const Hit& strike) {
  const unsigned levels = kCastingLevels[std::min(mp, kCastingPlanMp)];
  std::int32_t score = 0;
#pragma GCC unroll 4
  for (int t = 0; t < kTrials; ++t) {
    const unsigned level = levels >> 2 * t & 3u;
    score += level == 0 ? StrikeBy<kStanding>(random, x, strike)
                        : SpellBy<kStanding>(random, x, spells[level - 1]);
  }
  return score;
}

// The tactic choice for one match-up standing, so that no trial asks for it again.
template <Standing kStanding, typename Random>
int ChooseTacticBy(const Exchange& x, std::int32_t mp, const CombatantBoost& boost,
                   Random& random) {
  const std::int32_t power = boost.war_god != 0 ? 2 : 1;
  const std::int32_t c = boost.counter != 0 ? 1 : 0;
  const bool spirit = CanSummonSpirit(mp, x.in, boost);
  const bool war_god = CanSummonWarGod(mp, x.in, boost);
  const int kind = HitKind(power, c);

  // Six plans scored by trials in a fixed order, each drawing from the generator: the spirit
  // then three strikes, the war god then three strikes, four strikes; the spirit then three
  // spells, the war god then three spells, four spells (a summon pays its cost first).
  std::array<std::int32_t, 6> score{};
  if (spirit) score[0] = StrikingPlan<3, kStanding>(random, x, x.strikes[HitKind(power, 1)]);
  if (war_god) score[1] = StrikingPlan<3, kStanding>(random, x, x.strikes[HitKind(2, c)]);
  score[2] = StrikingPlan<4, kStanding>(random, x, x.strikes[kind]);
  if (spirit)
    score[3] = CastingPlan<3, kStanding>(random, x, mp - kSpiritCost, x.spells[HitKind(power, 1)],
                                         x.strikes[kind]);
  if (war_god)
    score[4] = CastingPlan<3, kStanding>(random, x, mp - kWarGodCost, x.spells[HitKind(2, c)],
                                         x.strikes[kind]);
  score[5] = CastingPlan<4, kStanding>(random, x, mp, x.spells[kind], x.strikes[kind]);

  // The first plan of the highest score (the first plan when none beat 0), without a branch that
  // the processor could guess wrong: the largest of the scores each with its plan's place behind
  // it, the first place reading highest. Scores are never negative.
  static constexpr int kResult[6] = {kSummonSpirit, kSummonWarGod, kStrike,
                                     kSummonSpirit, kSummonWarGod, kSpell};
  std::int32_t best = 0;
#pragma GCC unroll 6
  for (int plan = 0; plan < 6; ++plan) best = std::max(best, score[plan] * 8 + (7 - plan));
  return kResult[7 - (best & 7)];
}

}  // namespace

Pairing PairingOf(std::int32_t attacker_class, std::int32_t defender_class) {
  const auto in_range = [](std::int32_t c) { return c >= 0 && c < kClassCount; };
  if (!in_range(attacker_class) || !in_range(defender_class)) return {};
  return kPairings[attacker_class][defender_class];
}

Exchange ExchangeOf(const AbilitySet& att, const AbilitySet& def) {
  Exchange x;
  x.pairing = PairingOf(att.class_code, def.class_code);
  x.unfavoured_spell = DrawRange::Of(x.pairing.spell_range);
  x.at = att.at;
  x.in = att.in;
  x.defender_df = def.df;
  x.defender_in = def.in;
  x.defender_dx = def.dx;
  x.defender_faster = def.dx > att.dx;
  if (x.defender_faster) {
    // The dodge chance grows with the defender's lead in agility: 0..9 in ten. Agility -1 (only
    // a damaged roster file holds negative values) would divide by zero: no dodge, same draw.
    const std::int32_t divisor = def.dx + 1;
    x.dodge_chance = divisor > 0 ? ((def.dx - att.dx) * 10) / divisor : 0;
  }
  // A favoured or unfavoured attacker's damage never reads them.
  if (x.pairing.standing != Standing::kNone) return x;
#pragma GCC unroll 2
  for (std::int32_t power = 1; power <= 2; ++power) {
    x.strikes[HitKind(power, 0)] = StrikeHit(x, power, 0);
#pragma GCC unroll 3
    for (int level = 1; level <= 3; ++level)
      x.spells[HitKind(power, 0)][level - 1] = SpellHit(x, level, power, 0);
  }
  x.strikes[HitKind(1, 1)] = StrikeHit(x, 1, 1);
  x.spells[HitKind(1, 1)].fill(SpellHit(x, 1, 1, 1));
  return x;
}

std::int32_t PhysicalDamage(const AbilitySet& attacker, const AbilitySet& defender,
                            GameRandom& random, std::int32_t power, std::int32_t counter) {
  const Exchange x = ExchangeOf(attacker, defender);
  return Strike(random, x, StrikeHit(x, power, counter));
}

std::int32_t MagicDamage(const AbilitySet& attacker, const AbilitySet& defender, GameRandom& random,
                         std::int32_t power, std::int32_t counter) {
  const int level = SpellLevelFor(attacker.mp);
  if (level == 0) return 0;
  const Exchange x = ExchangeOf(attacker, defender);
  return Spell(random, x, SpellHit(x, level, power, counter));
}

std::int32_t StrikeDamage(const Exchange& x, GameRandom& random, std::int32_t power,
                          std::int32_t counter) {
  return Strike(random, x, x.strikes[HitKind(power, counter)]);
}

std::int32_t SpellDamage(const Exchange& x, std::int32_t mp, GameRandom& random, std::int32_t power,
                         std::int32_t counter) {
  const int level = SpellLevelFor(mp);
  if (level == 0) return 0;
  return Spell(random, x, x.spells[HitKind(power, counter)][level - 1]);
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

namespace {

template <typename Random>
int ChooseTacticFrom(const Exchange& x, std::int32_t mp, const CombatantBoost& boost,
                     Random& generator) {
  if (mp < kStrikeOnlyBelowMp) return kStrike;
  // The trials draw from a copy of the generator, stored back once they are done: a copy of
  // one's own stays in registers.
  Random random = generator;
  int tactic;
  switch (x.pairing.standing) {
    case Standing::kFavoured:
      tactic = ChooseTacticBy<Standing::kFavoured>(x, mp, boost, random);
      break;
    case Standing::kUnfavoured:
      tactic = ChooseTacticBy<Standing::kUnfavoured>(x, mp, boost, random);
      break;
    default:
      tactic = ChooseTacticBy<Standing::kNone>(x, mp, boost, random);
      break;
  }
  generator = random;
  return tactic;
}

}  // namespace

int ChooseTactic(const AbilitySet& me, const CombatantBoost& boost, const AbilitySet& other,
                 GameRandom& random) {
  if (me.mp < kStrikeOnlyBelowMp) return kStrike;
  return ChooseTacticFrom(ExchangeOf(me, other), me.mp, boost, random);
}

int ChooseTactic(const Exchange& x, std::int32_t mp, const CombatantBoost& boost,
                 GameRandom& random) {
  return ChooseTacticFrom(x, mp, boost, random);
}

}  // namespace torvo
