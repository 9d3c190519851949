#include "arena/combat_rules.h"

#include <algorithm>

namespace torvo {

namespace {

// A favoured class against the classes it beats; the other class's spells deal 1 + Next(range).
struct MatchUp {
  std::int32_t favoured;
  std::array<std::int32_t, 3> against;
  int count;
  std::uint32_t spell_range;
};

constexpr MatchUp kMatchUps[] = {
    {5, {1}, 1, 3},          // 僧侶 over 幻術師
    {9, {14, 10, 7}, 3, 3},  // くのいち over 侍, 武闘家, 仙人
    {13, {3, 10}, 2, 2},     // 魔導騎士 over 黒魔導師, 武闘家
    {12, {3, 1}, 2, 3},      // 騎士 over 黒魔導師, 幻術師
};

enum class Standing { kNone, kFavoured, kUnfavoured };

struct Pairing {
  Standing standing = Standing::kNone;
  std::uint32_t spell_range = 0;  // for kUnfavoured
};

bool Beats(const MatchUp& m, std::int32_t winner, std::int32_t loser) {
  if (m.favoured != winner) return false;
  for (int i = 0; i < m.count; ++i)
    if (m.against[i] == loser) return true;
  return false;
}

Pairing PairingOf(std::int32_t attacker_class, std::int32_t defender_class) {
  for (const MatchUp& m : kMatchUps) {
    if (Beats(m, attacker_class, defender_class)) return {Standing::kFavoured, 0};
    if (Beats(m, defender_class, attacker_class)) return {Standing::kUnfavoured, m.spell_range};
  }
  return {};
}

std::int32_t Draw(GameState& state, std::int32_t n) {
  return static_cast<std::int32_t>(state.random.Next(static_cast<std::uint32_t>(n)));
}

std::int32_t FavouredDamage(GameState& state) { return 10 + Draw(state, 30); }

// Spell of level L (>= 1) at the given power, after the level and match-up checks.
std::int32_t SpellFormula(GameState& state, int a, int level, std::int32_t power,
                          std::int32_t counter) {
  const AbilitySet& att = state.combatant_ability[a];
  const AbilitySet& def = state.combatant_ability[1 - a];
  std::int32_t base = counter != 0 ? def.dx + 1 : kSpellPower[level] * power;
  if (base <= 0) base = 1;
  base = base + att.in - def.in;
  if (base < 2) base = 2;
  std::int32_t x = (base + Draw(state, base / 2)) / 4;
  return std::max(x, 3);
}

// One trial of a casting plan: the given spell while the side can cast, else the plain strike.
std::int32_t SpellStep(GameState& state, int s, std::int32_t spell_power,
                       std::int32_t spell_counter, std::int32_t power, std::int32_t counter) {
  int level = MagicLevel(state, s);
  if (level < 1) return PhysicalDamage(state, s, power, counter);
  std::int32_t damage = MagicDamage(state, s, spell_power, spell_counter);
  state.combatant_ability[s].mp -= kSpellCost[level - 1];
  return damage;
}

}  // namespace

void ClampCombatantValues(GameState& state) {
  for (AbilitySet& a : state.combatant_ability) {
    if (a.hp < 0) a.hp = 0;
    if (a.mp < 0) a.mp = 0;
  }
}

std::int32_t PhysicalDamage(GameState& state, int side, std::int32_t power, std::int32_t counter) {
  const AbilitySet& att = state.combatant_ability[side];
  const AbilitySet& def = state.combatant_ability[1 - side];
  Pairing pairing = PairingOf(att.class_code, def.class_code);
  if (pairing.standing == Standing::kFavoured) return FavouredDamage(state);
  if (pairing.standing == Standing::kUnfavoured) return 0;

  std::int32_t base = counter != 0 ? def.dx + 1 : kStrikeMultiplier * power;
  base = base + att.at - def.df;
  if (base < 2) base = 2;
  std::int32_t x = (base + Draw(state, base / 2)) / 4;
  if (x < 2) x = 2;
  if (def.dx > att.dx) {
    // The dodge chance grows with the defender's lead in agility: 0..9 in ten. Agility -1 (only
    // a damaged roster file holds negative values) would divide by zero: no dodge, same draw.
    const std::int32_t divisor = def.dx + 1;
    std::int32_t p = divisor > 0 ? ((def.dx - att.dx) * 10) / divisor : 0;
    if (Draw(state, 10) < p) x = 0;
  }
  if (x == 0 && Draw(state, 4) == 0) x = 2;  // a dodged strike still grazes one time in four
  return x;
}

int MagicLevel(const GameState& state, int side) {
  int level = 0;
  for (int k = 0; k < 3; ++k)
    if (state.combatant_ability[side].mp >= kSpellCost[k] * 3) level = k + 1;
  return level;
}

std::int32_t MagicDamage(GameState& state, int side, std::int32_t power, std::int32_t counter) {
  int level = MagicLevel(state, side);
  if (level == 0) return 0;
  Pairing pairing = PairingOf(state.combatant_ability[side].class_code,
                              state.combatant_ability[1 - side].class_code);
  if (pairing.standing == Standing::kFavoured) return FavouredDamage(state);
  if (pairing.standing == Standing::kUnfavoured)
    return 1 + Draw(state, static_cast<std::int32_t>(pairing.spell_range));
  return SpellFormula(state, side, level, power, counter);
}

int ChooseTactic(GameState& state, int s) {
  AbilitySet& me = state.combatant_ability[s];
  if (me.mp < kStrikeOnlyBelowMp) return kStrike;
  const CombatantBoost& boost = state.combatant_boost[s];
  const std::int32_t power = boost.war_god + 1;
  const std::int32_t c = boost.counter;
  const bool spirit = boost.counter == 0 && me.mp >= 10 && me.in >= kSpiritIntelligence;
  const bool war_god = boost.war_god == 0 && me.mp >= 15 && me.in >= kWarGodIntelligence;

  std::array<std::int32_t, 6> score{};
  if (spirit)
    for (int t = 0; t < 3; ++t) score[0] += PhysicalDamage(state, s, power, 1);
  if (war_god)
    for (int t = 0; t < 3; ++t) score[1] += PhysicalDamage(state, s, 2, c);
  for (int t = 0; t < 4; ++t) score[2] += PhysicalDamage(state, s, power, c);

  const std::int32_t saved_mp = me.mp;
  if (spirit) {
    me.mp -= kSpellPower[0];
    for (int t = 0; t < 3; ++t) score[3] += SpellStep(state, s, power, 1, power, c);
    me.mp = saved_mp;
  }
  if (war_god) {
    me.mp -= kSpellCost[3];
    for (int t = 0; t < 3; ++t) score[4] += SpellStep(state, s, 2, c, power, c);
    me.mp = saved_mp;
  }
  for (int t = 0; t < 4; ++t) score[5] += SpellStep(state, s, power, c, power, c);
  me.mp = saved_mp;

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
