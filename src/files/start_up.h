// What the hub does when it is built: defaults, the roster file, the time base.
#pragma once

#include <cstdint>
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

// The hidden file of the game folder that remembers which of its records folders were last found
// holding no temporary file, and how each stood then (see ClearCutWrites).
inline constexpr const char* kClearedFoldersFileName = ".torvo-cleared";

// Removes the temporary files that writes cut short (the game killed, the machine stopped) left in
// the game folder, its records folder and each folder in that (received/, mail/). Only the game
// that holds the folder may call it: another copy's write under way looks the same.
//
// The game folder is listed at every start; a records folder only when it may hold one. Making,
// removing or renaming an entry sets a folder's change time, which no program can set back: a
// folder whose device, inode and change time are what kClearedFoldersFileName noted when it was
// last found clean has had no temporary file made in it since. So an unchanged records folder of
// any size costs one stat; a folder is listed again after any write into it (the first start after
// a match). A folder is noted only when its change time lies at least 2 s in the past, so that a
// file system that keeps coarse times cannot hide a later change behind the same time.
void ClearCutWrites(const std::string& game_dir);
// The same at the given time (seconds since 1970, what the clock says now).
void ClearCutWrites(const std::string& game_dir, std::int64_t now);

}  // namespace torvo
