// The rules of one exchange in a bout: strikes, spells, class match-ups, dodges and the tactic
// choice. They work on the two combatants of the game state (side 0 the own warrior, side 1 the
// opponent) and draw from state.random in a fixed order: the tactic simulations and the real
// actions share the one generator, so every draw taken or skipped changes the rest of the bout.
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
inline constexpr std::int32_t kSpiritIntelligence = 35;
inline constexpr std::int32_t kWarGodIntelligence = 30;
inline constexpr std::int32_t kStrikeOnlyBelowMp = 3;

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

// Any negative hp or mp of either side becomes 0 (before the gauges are drawn).
void ClampCombatantValues(GameState& state);

// Damage of a strike by side on the other side. power is 1 or 2; a non-zero counter uses the
// defender's agility as base. Changes nothing but the generator.
std::int32_t PhysicalDamage(GameState& state, int side, std::int32_t power, std::int32_t counter);

// Spell level the side can cast now: 0 below 3 mp, 1 from 3, 2 from 9, 3 from 18.
int MagicLevel(const GameState& state, int side);

// Damage of a spell at MagicLevel(side); 0 (no draw) when that level is 0. The caller pays.
std::int32_t MagicDamage(GameState& state, int side, std::int32_t power, std::int32_t counter);

// The side's action this turn (a Tactic). Scores six plans by simulated trials; every combatant
// value is as it was on entry when it returns, only the generator has moved.
int ChooseTactic(GameState& state, int side);

}  // namespace torvo
