// The theme tune of an opponent party: its party file's stem + ".MID" beside it in the game folder.
#pragma once

#include <string_view>

#include "state/game_state.h"

namespace torvo {

// Sets party_theme_found (1 when stem + ".MID" is at most 12 bytes and begins with "MT"),
// party_theme_name, and piece 10 of music_files when found.
void DetectPartyTheme(GameState& state, std::string_view party_file_name);

}  // namespace torvo
