/*
 * Scans the rebuilt list from the top, so the first entry matching the earlier choice wins.
 */
#include "arena/opponent_choice.h"

#include "files/game_path.h"

namespace torvo {

int KeptOpponent(const OpponentList& list, std::string_view chosen_file) {
  if (!chosen_file.empty())
    for (int i = 0; i < list.count; ++i)
      if (SameFileName(list.entries[i].file_name, chosen_file)) return i;
  return list.count > 0 ? 0 : -1;
}

}  // namespace torvo
