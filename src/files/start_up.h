// What the hub does when it is built: defaults, the roster file, the time base.
#pragma once

#include <string>

#include "state/box.h"
#include "state/clock.h"
#include "state/game_state.h"

namespace torvo {

// "人材バンクを初期化します", shown when no roster file could be read.
extern const char* const kRosterResetMessage;

// Expects program_dir to be set. InitGameState, LoadRoster (saying kRosterResetMessage in a plain
// box when there is no roster file) and start_seconds from the up-time. The temporary files that
// writes cut short left behind stay: see ClearCutWrites.
void StartUp(GameState& state, Box& box, Clock& clock);

// Removes the temporary files that writes cut short (the game killed, the machine stopped) left in
// the game folder and its records folder. Only the game that holds the folder may call it: another
// copy's write under way looks the same.
void ClearCutWrites(const std::string& game_dir);

}  // namespace torvo
