// What the hub does when it is built: defaults, the roster file, the time base.
#pragma once

#include "state/box.h"
#include "state/clock.h"
#include "state/game_state.h"

namespace torvo {

// "人材バンクを初期化します", shown when no roster file could be read.
extern const char* const kRosterResetMessage;

// Expects program_dir to be set. InitGameState, the removal of temporary files left by writes cut
// short, LoadRoster (saying kRosterResetMessage in a plain
// box when there is no roster file) and start_seconds from the up-time.
void StartUp(GameState& state, Box& box, Clock& clock);

}  // namespace torvo
