// One bout between combatant 0 (the own warrior) and combatant 1, narrated line by line.
//
// The caller loads both combatants (LoadCombatant) and sets bout_speed and bout_detail. The engine
// re-seeds the generator after the opening, resets both boost flags, lets the two sides act by
// agility until one has no hit points left, and returns the winning side. Afterwards the winner's
// combatant hp is above 0 and the loser's is 0.
#pragma once

#include <array>
#include <cstdint>

#include "arena/combat_rules.h"
#include "arena/match_ports.h"
#include "state/box.h"
#include "state/game_state.h"

namespace torvo {

// Seconds of each pause by bout_speed: "遅い", "普通", "速い", "大変速い".
inline constexpr std::array<int, 4> kSpeedWaits = {4, 2, 1, 0};

// Up to seconds * 25 slices of events and a 40 ms wait, none under fast_forward and cut short when
// it is set meanwhile; the events run once more before it returns. Without pacing: nothing.
void PacingWait(GameState& state, Pacing* pacing, int seconds);

// Clamps both sides' hp and mp at 0 and sets the gauges: opponent hp, mp, own hp, mp, each * 5 / 8.
void UpdateBoutGauges(GameState& state, BoutGauges* gauges);

// Plays one bout; 0 when side 0 won, 1 when side 1 won. With the step choice "停止する" the box
// shows "試合を開始します" (caption ports.notice_caption, "試合開始" by default) before the first
// action.
int RunBout(GameState& state, const BoutPorts& ports);

// What the rules read of the two sides of a bout, side 0 attacking side 1 and side 1 attacking side
// 0, as RunBout works it out from the combatants loaded.
using BoutExchanges = std::array<Exchange, 2>;
BoutExchanges BoutExchangesOf(const std::array<AbilitySet, 2>& combatants);
// The same bout with its exchanges made before from the very two warriors now loaded: the many
// bouts of a simulation between the same warriors need them once.
int RunBout(GameState& state, const BoutPorts& ports, const BoutExchanges& exchanges);

}  // namespace torvo
