// Which opponent a rebuilt list keeps chosen. The arena's opponent choice and the strategy room's
// follow the game folder (and the strategy room starts from the arena's opponent); every rebuild of
// either list keeps its choice by this one rule.
#pragma once

#include <string_view>

#include "state/game_state.h"

namespace torvo {

// The entry of list to choose once it has been rebuilt, given the file name chosen before: that
// file's entry while it is listed (its name in any letter case), else the first entry; -1 for an
// empty list.
int KeptOpponent(const OpponentList& list, std::string_view chosen_file);

}  // namespace torvo
