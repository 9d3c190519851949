// The member trade: the loaded opponent party (slots 10..14) joins the roster in place of the five
// roster warriors who are not in the line-up. Changes the roster in memory only.
#pragma once

#include "state/box.h"
#include "state/game_state.h"

namespace torvo {

// Asks through the box (question "トレードの要請"); on Yes copies and reports "トレード終了".
// True when the trade was made.
bool OfferTrade(GameState& state, Box& box);

// Slot 10 to the lowest roster slot not in the line-up, slot 11 to the next, and so on; class codes
// are derived afresh. Roster slots in the line-up are never touched.
void CopyOpponentsToRoster(GameState& state);

}  // namespace torvo
